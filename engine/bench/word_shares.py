#!/usr/bin/env python3
"""Words qlextract finds in each file, as a share of the words the anchor tool
finds in it: antiword for .doc, catppt for .ppt; FILE=TWIN compares with
qlextract's reading of TWIN instead (the same text stored another way). A word
is a run of letters or digits, and every CJK character counts as one; the share
counts each anchor word at most as often as qlextract finds it.
Usage: word_shares.py QLEXTRACT FILE[=TWIN]..."""
import os, re, subprocess, sys

from word_count import words


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, env={**os.environ, 'LANG': 'C.UTF-8'})
    return r.stdout.decode('utf-8', 'replace') if r.returncode == 0 else None


qlextract, args = sys.argv[1], sys.argv[2:]
total_found = total_anchor = 0
print(f"{'file':34} {'anchor':9} {'anchor words':>12} {'qlextract':>10} {'share':>7}")
for arg in args:
    path, _, twin = arg.partition('=')
    ours = run([qlextract, path])
    # qlextract's slide headers are its own, not the file's words.
    ours = None if ours is None else re.sub(r'^--- 幻灯片 \d+ ---$', '', ours, flags=re.M)
    if twin:
        name, anchor = 'qlextract', run([qlextract, twin])
        anchor = None if anchor is None else re.sub(r'^--- 幻灯片 \d+ ---$', '', anchor, flags=re.M)
        name = 'in order'
    elif path.endswith('.ppt'):
        name, anchor = 'catppt', run(['catppt', path])
    else:
        name, anchor = 'antiword', run(['antiword', '-w', '0', path])
    label = os.path.basename(path)
    if ours is None or anchor is None:
        failed = 'both refuse it' if ours is None and anchor is None else 'failed: ' + ('qlextract' if ours is None else name)
        print(f"{label:34} {name:9} {'(' + failed + ')':>31}")
        continue
    a, q = words(anchor), words(ours)
    found = sum((a & q).values())
    total_found += found
    total_anchor += sum(a.values())
    share = f"{100 * found / sum(a.values()):.1f} %" if a else 'n/a'
    print(f"{label:34} {name:9} {sum(a.values()):12} {sum(q.values()):10} {share:>7}")
if total_anchor:
    print(f"all files: qlextract finds {100 * total_found / total_anchor:.1f} % of the anchors' {total_anchor} words")
