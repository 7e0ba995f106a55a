"""Words as the engine's text benchmarks count them: runs of letters or digits,
every CJK character one word."""
import collections
import re

CJK = re.compile(r'[\u3400-\u9fff\uf900-\ufaff]')
WORD = re.compile(r'\w+')


def words(text):
    out = collections.Counter()
    for w in WORD.findall(text):
        for part in CJK.split(w):
            if part and not part.isspace():
                out[part.replace('_', '')] += 1
        out.update(CJK.findall(w))
    out.pop('', None)
    return out
