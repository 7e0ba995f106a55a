#!/usr/bin/env python3
"""Writes the sources of the recall corpus: presentations (titles and bullets,
a table, grouped shapes, speaker notes, Chinese and English) as flat ODP and
documents (numbered and bulleted lists in every label format, tables, Chinese
and English) as HTML. LibreOffice turns them into .ppt and .doc.
Usage: make_corpus.py OUTPUT_DIR"""
import os, sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
zh = ['青岚办公在本机读取旧版文档', '所有解析都在用户的电脑上完成', '不上传任何内容', '季度收入同比增长百分之十二', '下周计划完成文字替换']
en = ['The quick brown fox jumps over the lazy dog', 'Revenue grew twelve percent this quarter',
      'Every slide keeps its own text', 'Notes help the speaker remember', 'Tables keep their cells in order']

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
      'xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"')


def frame(x, y, w, h, paras):
    ps = ''.join(f'<text:p>{p}</text:p>' for p in paras)
    return (f'<draw:frame svg:x="{x}cm" svg:y="{y}cm" svg:width="{w}cm" svg:height="{h}cm">'
            f'<draw:text-box>{ps}</draw:text-box></draw:frame>')


def shape(x, y, w, h, text, kind='rect'):
    return (f'<draw:{kind} svg:x="{x}cm" svg:y="{y}cm" svg:width="{w}cm" svg:height="{h}cm">'
            f'<text:p>{text}</text:p></draw:{kind}>')


def table(x, y, rows):
    cells = ''.join('<table:table-row>' + ''.join(
        f'<table:table-cell><text:p>{c}</text:p></table:table-cell>' for c in r) + '</table:table-row>' for r in rows)
    cols = '<table:table-column/>' * len(rows[0])
    return (f'<draw:frame svg:x="{x}cm" svg:y="{y}cm" svg:width="20cm" svg:height="6cm">'
            f'<table:table>{cols}{cells}</table:table></draw:frame>')


def notes(paras):
    return '<presentation:notes>' + frame(2, 14, 17, 10, paras) + '</presentation:notes>'


def deck(name, pages):
    with open(os.path.join(out, name + '.fodp'), 'w', encoding='utf-8') as f:
        f.write(f'<?xml version="1.0" encoding="UTF-8"?>\n<office:document {NS} office:version="1.3" '
                'office:mimetype="application/vnd.oasis.opendocument.presentation"><office:body><office:presentation>\n')
        for i, content in enumerate(pages):
            f.write(f'<draw:page draw:name="p{i}">{content}</draw:page>\n')
        f.write('</office:presentation></office:body></office:document>\n')


deck('text-slides', [frame(2, 1, 24, 2, [f'第 {i + 1} 页 {en[i % 5]}']) +
                     frame(2, 4, 24, 10, [zh[(i + k) % 5] + '，' + en[(i + k) % 5] for k in range(4)]) for i in range(8)])
deck('table-slide', [frame(2, 1, 24, 2, ['表格 Table']) + table(2, 4, [['项目', 'Item', '数量'], ['阅读', 'Reading', '12'],
                                                                      ['替换', 'Replace', '7']])])
deck('grouped-shapes', ['<draw:g>' + shape(2, 2, 6, 3, '分组一 Group one') + shape(9, 2, 6, 3, '分组二 Group two', 'ellipse') +
                        '</draw:g>' + shape(2, 8, 10, 3, en[0])])
deck('speaker-notes', [frame(2, 1, 24, 2, [f'备注页 {i}']) + frame(2, 4, 24, 8, [zh[i], en[i]]) +
                       notes([f'演讲者备注 {i}：{zh[(i + 2) % 5]}', en[(i + 3) % 5]]) for i in range(5)])
deck('mixed', [frame(2, 1, 24, 2, ['混合 Mixed']) + shape(2, 4, 8, 4, zh[1], 'ellipse') +
               table(12, 4, [['甲', '乙'], ['A', 'B']]) + notes(['只在备注里 only in notes'])])

STYLES = {'decimal': '<ol>', 'lower-alpha': '<ol type="a">', 'upper-alpha': '<ol type="A">',
          'lower-roman': '<ol type="i">', 'upper-roman': '<ol type="I">', 'bullet': '<ul>',
          'start-5': '<ol start="5">'}
for name, tag in STYLES.items():
    close = '</ul>' if tag.startswith('<ul') else '</ol>'
    items = ''.join(f'<li>{zh[k]} {en[k]}</li>' for k in range(5))
    with open(os.path.join(out, f'list-{name}.html'), 'w', encoding='utf-8') as f:
        f.write(f'<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><p>列表 {name}</p>'
                f'{tag}{items}{close}<p>{en[1]}</p></body></html>\n')
with open(os.path.join(out, 'tables.html'), 'w', encoding='utf-8') as f:
    rows = ''.join('<tr>' + ''.join(f'<td>{zh[(r + c) % 5]} {c}</td>' for c in range(3)) + '</tr>' for r in range(6))
    f.write(f'<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><h1>表格文档</h1>'
            f'<table border="1"><tr><th>表头一</th><th>Header two</th><th>表头三</th></tr>{rows}</table>'
            f'<p>{en[4]}</p></body></html>\n')
