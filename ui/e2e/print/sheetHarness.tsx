// A page holding stand-ins of the frame (top bar, sidebar, tab) and the real print controller, whose
// active view prints the first sheet of a workbook through the sheet view's print path.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { PrintController } from '../../frame/print/PrintController';
import { requestPrint } from '../../frame/print/requestPrint';
import { loadWorkbook } from '../../sheet/loadSheets';
import { printSheet } from '../../sheet/print/printSheetView';
import { workbookAccesses } from '../../sheet/view/sheetAccess';
import { UNSLICED } from '../../sheet/workSlicer';
import { readPackageCells } from '../../sheet/xlsx/readPackage';

export async function start(bytes: number[], name: string): Promise<number> {
  const file = new Uint8Array(bytes);
  const book = await loadWorkbook(file.slice().buffer, readPackageCells, UNSLICED);
  const accesses = workbookAccesses(book.sheets, book.look, book.sheets.map(() => new Map()));
  const handle = { dirty: false, print: (progress: (d: number, t: number) => void, signal: AbortSignal) => printSheet(accesses[0]!, file, 0, undefined, progress, signal) };
  const app = document.getElementById('root')!;
  app.innerHTML = `<header>打开 保存</header><aside>最近打开 侧栏标签</aside><div role="tab">${name}</div><main>屏幕上的表格视图</main>`;
  const controls = document.createElement('div');
  app.appendChild(controls);
  const root = createRoot(controls);
  flushSync(() => root.render(<PrintController target={() => ({ name, handle })} />));
  // The controller listens from its effect, which has run by the next task.
  await new Promise((resolve) => setTimeout(resolve, 0));
  return book.sheets.length;
}

export { requestPrint };
