#!/usr/bin/env python3
"""Writes varied business-like workbooks with openpyxl into the folder given: formulas, styles,
number formats, merges, comments, defined names, validation, conditional formats, hyperlinks,
charts, images, print settings, frozen panes, widths, heights, hidden rows, sheets away from A1."""
import datetime
import struct
import sys
import zlib
from pathlib import Path

from openpyxl import Workbook
from openpyxl.chart import BarChart, LineChart, PieChart, Reference
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image
from openpyxl.formatting.rule import CellIsRule, ColorScaleRule
from openpyxl.styles import Alignment, Font, PatternFill
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)


def png(path, w=24, h=16, rgb=(40, 120, 200)):
    raw = b''.join(b'\x00' + bytes(rgb) * w for _ in range(h))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    path.write_bytes(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


FORMATS = ['0.00', '#,##0', '#,##0.00', '0%', '0.0%', '"¥"#,##0.00', 'yyyy-mm-dd', 'yyyy/m/d h:mm', 'h:mm:ss', '0.00E+00', '# ?/?', '@', '[Red]0.00;[Blue]-0.00', 'mm-dd-yy', '#,##0;(#,##0)']
REGIONS = ['华东', '华北', '华南', '西南', '东北']


def business(seed, rows=40, start_row=1, start_col=1, extras=True):
    wb = Workbook()
    ws = wb.active
    ws.title = f'销售{seed}'
    r0, c0 = start_row, start_col
    headers = ['日期', '地区', '数量', '单价', '金额', '占比', '备注']
    bold = Font(bold=True, color='FFFFFF')
    fill = PatternFill('solid', fgColor='4472C4')
    for j, h in enumerate(headers):
        cell = ws.cell(row=r0, column=c0 + j, value=h)
        cell.font = bold
        cell.fill = fill
        cell.alignment = Alignment(horizontal='center')
    base = datetime.date(2024, 1, 1)
    for i in range(1, rows + 1):
        r = r0 + i
        ws.cell(row=r, column=c0, value=base + datetime.timedelta(days=(i * 7 + seed) % 366)).number_format = 'yyyy-mm-dd'
        ws.cell(row=r, column=c0 + 1, value=REGIONS[(i + seed) % 5])
        ws.cell(row=r, column=c0 + 2, value=(i * 37 + seed) % 500 + 1).number_format = '#,##0'
        ws.cell(row=r, column=c0 + 3, value=round(((i * 13 + seed) % 997) / 7 + 1, 2)).number_format = FORMATS[(i + seed) % len(FORMATS)]
        q = ws.cell(row=r, column=c0 + 2).coordinate
        p = ws.cell(row=r, column=c0 + 3).coordinate
        ws.cell(row=r, column=c0 + 4, value=f'={q}*{p}').number_format = '"¥"#,##0.00'
        ws.cell(row=r, column=c0 + 6, value='加急' if i % 4 == 0 else None)
    last = r0 + rows
    amount = ws.cell(row=r0 + 1, column=c0 + 4).column_letter
    for i in range(1, rows + 1):
        r = r0 + i
        ws.cell(row=r, column=c0 + 5, value=f'={amount}{r}/SUM(${amount}${r0 + 1}:${amount}${last})').number_format = '0.0%'
    total = ws.cell(row=last + 1, column=c0, value='合计')
    total.font = Font(bold=True, italic=True)
    ws.cell(row=last + 1, column=c0 + 4, value=f'=SUM({amount}{r0 + 1}:{amount}{last})').number_format = '#,##0.00'
    ws.cell(row=last + 1, column=c0 + 2, value=f'=AVERAGE({ws.cell(row=r0 + 1, column=c0 + 2).coordinate}:{ws.cell(row=last, column=c0 + 2).coordinate})').number_format = '0.00'
    ws.cell(row=last + 2, column=c0, value=True)
    ws.cell(row=last + 2, column=c0 + 1, value='=1/0')
    ws.column_dimensions[ws.cell(row=1, column=c0).column_letter].width = 14
    ws.column_dimensions[ws.cell(row=1, column=c0 + 6).column_letter].width = 22
    ws.row_dimensions[r0].height = 24
    if extras:
        ws.freeze_panes = ws.cell(row=r0 + 1, column=c0)
        ws.merge_cells(start_row=last + 3, start_column=c0, end_row=last + 3, end_column=c0 + 3)
        ws.cell(row=last + 3, column=c0, value='制表：财务部')
        ws.row_dimensions[r0 + 3].hidden = True
        ws.column_dimensions[ws.cell(row=1, column=c0 + 6).column_letter].hidden = seed % 2 == 0
    return wb, ws, (r0, c0, last)


def add_everything(wb, ws, box, seed, tmp):
    r0, c0, last = box
    ws.cell(row=r0 + 1, column=c0 + 1).comment = Comment('请核对地区', '审核')
    ws.cell(row=r0 + 2, column=c0 + 2).comment = Comment('数量为估计值', '审核')
    wb.defined_names.append(DefinedName('金额合计', attr_text=f"'{ws.title}'!${ws.cell(row=last + 1, column=c0 + 4).column_letter}${last + 1}"))
    wb.defined_names.append(DefinedName('税率', attr_text='0.13'))
    dv = DataValidation(type='list', formula1='"华东,华北,华南,西南,东北"', allow_blank=True)
    ws.add_data_validation(dv)
    dv.add(f'{ws.cell(row=r0 + 1, column=c0 + 1).coordinate}:{ws.cell(row=last, column=c0 + 1).coordinate}')
    qty = f'{ws.cell(row=r0 + 1, column=c0 + 2).coordinate}:{ws.cell(row=last, column=c0 + 2).coordinate}'
    ws.conditional_formatting.add(qty, CellIsRule(operator='greaterThan', formula=['400'], fill=PatternFill('solid', fgColor='FFC7CE')))
    ws.conditional_formatting.add(f'{ws.cell(row=r0 + 1, column=c0 + 3).coordinate}:{ws.cell(row=last, column=c0 + 3).coordinate}', ColorScaleRule(start_type='min', start_color='F8696B', end_type='max', end_color='63BE7B'))
    link = ws.cell(row=last + 4, column=c0, value='公司主页')
    link.hyperlink = 'https://example.com/report'
    ws.cell(row=last + 4, column=c0 + 1, value='跳到合计').hyperlink = f"#'{ws.title}'!A1"
    chart = (BarChart, LineChart, PieChart)[seed % 3]()
    chart.title = '金额'
    chart.add_data(Reference(ws, min_col=c0 + 2, min_row=r0, max_row=min(last, r0 + 10)), titles_from_data=True)
    ws.add_chart(chart, ws.cell(row=r0, column=c0 + 9).coordinate)
    picture = tmp / f'logo{seed}.png'
    png(picture, rgb=(seed * 40 % 255, 120, 200))
    ws.add_image(Image(str(picture)), ws.cell(row=last + 6, column=c0 + 2).coordinate)
    ws.print_area = f'{ws.cell(row=r0, column=c0).coordinate}:{ws.cell(row=last + 2, column=c0 + 6).coordinate}'
    ws.print_title_rows = f'{r0}:{r0}'
    ws.page_setup.orientation = 'landscape'
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_setup.fitToWidth = 1
    ws.page_margins.left = 0.5
    ws.oddHeader.center.text = '销售报表'
    ws.print_options.gridLines = True


def second_sheet(wb, seed):
    ws = wb.create_sheet(f'汇总{seed}')
    for i, region in enumerate(REGIONS):
        ws.cell(row=i + 2, column=2, value=region)
        ws.cell(row=i + 2, column=3, value=f"=COUNTIF('{wb.worksheets[0].title}'!B:B,B{i + 2})")
        ws.cell(row=i + 2, column=4, value=(i + 1) * 1234.5 + seed).number_format = '#,##0.00'
    ws.cell(row=8, column=2, value='总计').font = Font(bold=True, color='C00000')
    ws.cell(row=8, column=4, value='=SUM(D2:D6)').number_format = '"¥"#,##0.00'


tmp = out / 'tmp'
tmp.mkdir(exist_ok=True)
made = 0
for seed in range(12):
    start = (1, 1) if seed % 3 else (3 + seed, 2 + seed % 4)
    wb, ws, box = business(seed, rows=30 + seed * 7, start_row=start[0], start_col=start[1])
    if seed % 4 != 3:
        add_everything(wb, ws, box, seed, tmp)
    if seed % 2:
        second_sheet(wb, seed)
    wb.save(out / f'openpyxl-{seed:02d}.xlsx')
    made += 1
# A plain one and a wide one.
wb, ws, _ = business(99, rows=300, extras=False)
wb.save(out / 'openpyxl-plain.xlsx')
print(made + 1)
