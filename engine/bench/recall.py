#!/usr/bin/env python3
"""Word recall of qlextract against reference texts: LibreOffice's reading of
each file and antiword (.doc) or catppt (.ppt), each where it reads the file;
files built byte by byte carry their expected text beside them
(FILE.expected.txt). Prints one row per file and the median per kind.
Usage: recall.py QLEXTRACT FILE..."""
import os, re, statistics, subprocess, sys, tempfile, zipfile

from word_count import words

HEADER = re.compile(r'^(--- 幻灯片 \d+ ---|备注：)$', re.M)


def run(cmd, **kw):
    r = subprocess.run(cmd, capture_output=True, env={**os.environ, 'LANG': 'C.UTF-8'}, **kw)
    return r.stdout.decode('utf-8', 'replace') if r.returncode == 0 else None


def libreoffice_texts(paths, work):
    """LibreOffice's reading, each kind in one run: .doc to plain text, .ppt to ODP whose text
    elements (slides and notes) are taken. Maps each path to its text, or None."""
    profile = 'file://' + os.path.join(work, 'lo-profile')
    out = {}
    for kind, target in (('.doc', 'txt:Text (encoded):UTF8'), ('.ppt', 'odp')):
        group = [p for p in paths if p.endswith(kind) and not os.path.exists(p + '.expected.txt')]
        if not group:
            continue
        folder = os.path.join(work, kind[1:])
        os.makedirs(folder, exist_ok=True)
        run(['soffice', f'-env:UserInstallation={profile}', '--headless', '--convert-to', target, '--outdir', folder,
             *group], timeout=1800)
        for p in group:
            converted = os.path.join(folder, os.path.basename(p)[:-4] + ('.txt' if kind == '.doc' else '.odp'))
            if not os.path.exists(converted):
                out[p] = None
            elif kind == '.doc':
                out[p] = open(converted, encoding='utf-8', errors='replace').read()
            else:
                xml = zipfile.ZipFile(converted).read('content.xml').decode('utf-8')
                # Master pages' prompts live in styles.xml; content.xml holds the slides and their notes.
                xml = re.sub(r'<text:(s|tab|line-break)[^>]*/>', ' ', xml)
                out[p] = ' '.join(re.sub(r'<[^>]+>', ' ', t) for t in re.findall(r'<text:p[^>]*>.*?</text:p>', xml, re.S))
    return out


def recall(reference, ours):
    a, q = words(reference), words(ours)
    return (sum((a & q).values()) / sum(a.values())) if a else None


def main():
    qlextract, files = sys.argv[1], sys.argv[2:]
    by_kind = {'doc': [], 'ppt': []}
    print(f"{'file':28} {'LibreOffice':>11} {'antiword/catppt':>15} {'expected':>9} {'best':>6}")
    with tempfile.TemporaryDirectory() as work:
        lo_texts = libreoffice_texts(files, work)
        for path in files:
            kind = 'doc' if path.endswith('.doc') else 'ppt'
            ours = run([qlextract, path])
            if ours is None:
                print(f"{os.path.basename(path):28} refused: {subprocess.run([qlextract, path], capture_output=True).stderr.decode().strip()}")
                continue
            ours = HEADER.sub('', ours)
            expected_path = path + '.expected.txt'
            expected = open(expected_path, encoding='utf-8').read() if os.path.exists(expected_path) else None
            lo = None if expected else lo_texts.get(path)
            other = None if expected else run(['antiword', '-w', '0', path] if kind == 'doc' else ['catppt', path])
            scores = [recall(t, ours) if t else None for t in (lo, other, expected)]
            # Against the reference that reads the most words of the file.
            refs = [t for t in (lo, other, expected) if t]
            best_ref = max(refs, key=lambda t: sum(words(t).values())) if refs else None
            best = recall(best_ref, ours) if best_ref else None
            fmt = lambda s: '—' if s is None else f'{s:.3f}'
            print(f"{os.path.basename(path):28} {fmt(scores[0]):>11} {fmt(scores[1]):>15} {fmt(scores[2]):>9} {fmt(best):>6}")
            if best is not None:
                by_kind[kind].append(best)
    for kind, values in by_kind.items():
        if values:
            print(f".{kind}: median recall {statistics.median(values):.3f} over {len(values)} files, lowest {min(values):.3f}")


main()
