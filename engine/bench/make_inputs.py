#!/usr/bin/env python3
"""Writes the sources of the benchmark inputs: a document of about 100 pages
(paragraphs in Chinese and English, a table every few pages) and a presentation
of 60 slides. LibreOffice turns them into .doc and .ppt."""
import sys, os

out = sys.argv[1]
zh = '青岚办公在本机读取旧版文档，所有解析都在用户的电脑上完成，不上传任何内容。'
en = 'The quick brown fox jumps over the lazy dog while the reader keeps every word in order. '
with open(os.path.join(out, 'bench-doc.html'), 'w', encoding='utf-8') as f:
    f.write('<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>\n')
    for page in range(100):
        f.write(f'<h2>第 {page + 1} 节</h2>\n')
        for i in range(12):
            f.write(f'<p>{zh * 2} {en * 2} ({page}.{i})</p>\n')
        if page % 5 == 0:
            f.write('<table border="1">' + ''.join(
                '<tr>' + ''.join(f'<td>单元 {r}-{c}</td>' for c in range(4)) + '</tr>' for r in range(8)) + '</table>\n')
    f.write('</body></html>\n')

ns = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
      'xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"')
with open(os.path.join(out, 'bench-ppt.fodp'), 'w', encoding='utf-8') as f:
    f.write(f'<?xml version="1.0" encoding="UTF-8"?>\n<office:document {ns} office:version="1.3" '
            'office:mimetype="application/vnd.oasis.opendocument.presentation"><office:body><office:presentation>\n')
    for s in range(60):
        f.write(f'<draw:page draw:name="p{s}">'
                f'<draw:frame svg:x="2cm" svg:y="1cm" svg:width="24cm" svg:height="2cm"><draw:text-box>'
                f'<text:p>第 {s + 1} 张幻灯片 Slide {s + 1}</text:p></draw:text-box></draw:frame>'
                f'<draw:frame svg:x="2cm" svg:y="4cm" svg:width="24cm" svg:height="10cm"><draw:text-box>'
                + ''.join(f'<text:p>要点 {k}：{zh} {en}</text:p>' for k in range(6)) +
                '</draw:text-box></draw:frame></draw:page>\n')
    f.write('</office:presentation></office:body></office:document>\n')
