// A page holding stand-ins of the frame (top bar, sidebar, tab) and the real print controller, whose
// active view prints a deck through the slides' print view. The Chromium test bundles it on its own.
import JSZip from 'jszip';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { PrintController } from '../../frame/print/PrintController';
import { requestPrint } from '../../frame/print/requestPrint';
import { buildSlidePrint, type SlidePrintLayout } from '../../slides/print/slidePrint';
import { readPresentation } from '../../slides/reading/readPresentation';

export async function start(bytes: number[], name: string, layout: SlidePrintLayout = 'slides'): Promise<number> {
  const { slides } = await readPresentation(await JSZip.loadAsync(new Uint8Array(bytes)));
  const handle = { dirty: false, print: (progress: (d: number, t: number) => void, signal: AbortSignal) => buildSlidePrint(slides, progress, signal, document, layout) };
  const app = document.getElementById('root')!;
  app.innerHTML = `<header>打开 保存</header><aside>最近打开 侧栏标签</aside><div role="tab">${name}</div><main>屏幕上的幻灯片视图</main>`;
  const controls = document.createElement('div');
  app.appendChild(controls);
  const root = createRoot(controls);
  flushSync(() => root.render(<PrintController target={() => ({ name, handle })} />));
  // The controller listens from its effect, which has run by the next task.
  await new Promise((resolve) => setTimeout(resolve, 0));
  return slides.length;
}

export { requestPrint };
