// Workbooks written by the workbook codec: formulas, number formats, merges, widths, heights, a sheet away from A1.
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

const requireUi = createRequire(path.join(process.env.QL_ROOT, 'ui', 'package.json'));
const XLSX = requireUi('@e965/xlsx');
const out = process.argv[2];

for (let seed = 0; seed < 4; seed++) {
  const wb = XLSX.utils.book_new();
  const rows = 50 + seed * 30;
  const aoa = [['编号', '名称', '数量', '单价', '金额', '日期']];
  for (let r = 1; r <= rows; r++) aoa.push([r, `物品${r}`, (r * 7) % 90 + 1, ((r * 13) % 500) / 4 + 0.5, null, 45292 + r]);
  const origin = seed % 2 ? { r: 2 + seed, c: 1 + seed } : { r: 0, c: 0 };
  const ws = XLSX.utils.aoa_to_sheet(aoa, { origin: XLSX.utils.encode_cell(origin) });
  for (let r = 1; r <= rows; r++) {
    const row = origin.r + r;
    const at = (c) => XLSX.utils.encode_cell({ r: row, c: origin.c + c });
    ws[at(4)] = { t: 'n', f: `${at(2)}*${at(3)}`, v: aoa[r][2] * aoa[r][3], z: '#,##0.00' };
    ws[at(3)].z = ['0.00', '"¥"#,##0.00', '0.0%', '#,##0'][(r + seed) % 4];
    ws[at(5)].z = seed % 2 ? 'yyyy-mm-dd' : 'm/d/yy';
  }
  ws['!merges'] = [{ s: { r: origin.r + rows + 2, c: origin.c }, e: { r: origin.r + rows + 2, c: origin.c + 3 } }];
  ws[XLSX.utils.encode_cell({ r: origin.r + rows + 2, c: origin.c })] = { t: 's', v: '备注：单位为元' };
  ws['!ref'] = XLSX.utils.encode_range({ s: origin, e: { r: origin.r + rows + 2, c: origin.c + 5 } });
  ws['!cols'] = [{ wch: 8 }, { wch: 18 }, { wch: 10 }, { wch: 12 }, { wch: 14 }, { wch: 12 }];
  ws['!rows'] = [{ hpt: 24 }];
  XLSX.utils.book_append_sheet(wb, ws, `明细${seed}`);
  XLSX.writeFile(wb, path.join(out, `codec-${seed}.xlsx`), { cellStyles: true });
}
