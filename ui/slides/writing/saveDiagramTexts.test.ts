import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { OoxmlPackage } from '../../ooxml';
import type { Slide } from '../model';
import { readPresentation } from '../reading/readPresentation';
import { smartArtDeck } from '../testPackages';
import { isEditableShape, withEditedShape } from '../view/slideEdits';
import { saveSlideTexts } from './saveSlideTexts';

type Parts = { data: string; drawing: string };

async function readDeck(zip: JSZip): Promise<{ slide: Slide; paths: string[] }> {
  const { slides, slidePaths } = await readPresentation(zip);
  return { slide: slides[0], paths: slidePaths };
}

/** For each drawn diagram shape, whether it can be edited on the slide. */
function editableDiagramShapes(slide: Slide): boolean[] {
  return slide.shapes.flatMap((shape, i) => (shape.diagram ? [isEditableShape(slide, i)] : []));
}

const nodes = [[['计划']], [['执行', '阶段']], [['检查'], ['复盘']]];

describe('SmartArt texts', () => {
  it.each<[string, (p: Parts) => Parts, boolean[]]>([
    ['as PowerPoint links them (presOf), runs and paragraphs included', (p) => p, [true, true, true]],
    ['a drawn text that differs from its data copy stays read-only', (p) => ({ ...p, drawing: p.drawing.replace('>执行<', '>执行中<') }), [true, false, true]],
    ['a data text with a second run the drawing lacks', (p) => ({ ...p, data: p.data.replace('<a:t>计划</a:t></a:r>', '<a:t>计划</a:t></a:r><a:r><a:t>书</a:t></a:r>') }), [false, true, true]],
    ['without presOf connections, the presentation point names its node', (p) => ({ ...p, data: p.data.replace(/<dgm:cxn [^>]*type="presOf"[^>]*\/>/g, '') }), [true, true, true]],
    ['one data text drawn by two shapes is edited in neither', (p) => ({ ...p, drawing: p.drawing.replace('modelId="{S1}"', 'modelId="{S0}"').replace('>执行<', '>计划<').replace('<a:t>阶段</a:t>', '') }), [false, false, true]],
    ['a shape naming no point', (p) => ({ ...p, drawing: p.drawing.replace('modelId="{S2}"', 'modelId="{X}"') }), [true, true, false]],
  ])('%s', async (_name, edit, expected) => {
    const { slide } = await readDeck(smartArtDeck(nodes, edit));
    expect(editableDiagramShapes(slide)).toEqual(expected);
  });

  it('an edit writes the data and the drawing copy together, in place, and reads back', async () => {
    const original = await smartArtDeck(nodes).generateAsync({ type: 'uint8array' });
    const { slide, paths } = await readDeck(await JSZip.loadAsync(original));
    const shape = slide.shapes.findIndex((s) => s.diagram && s.body?.paragraphs[0].runs[0].text === '执行');
    const [first, second] = slide.shapes[shape].body!.paragraphs[0].runs.map((r) => r.run);
    const edited = withEditedShape([slide], 0, shape, [[{ run: first, text: '落实' }, { run: second, text: '<阶段&>' }]]);

    const pkg = await OoxmlPackage.open(original);
    const saved = await saveSlideTexts(pkg, edited, paths, [slide.runs]);

    const before = await JSZip.loadAsync(original);
    const after = await JSZip.loadAsync(saved);
    const changed = (text: string) => text.replace('>执行<', '>落实<').replace('>阶段<', '>&lt;阶段&amp;&gt;<');
    for (const name of Object.keys(before.files).filter((n) => !before.files[n].dir)) {
      const was = await before.file(name)!.async('string');
      const now = await after.file(name)!.async('string');
      expect(now, name).toBe(name.startsWith('ppt/diagrams/data') || name.startsWith('ppt/diagrams/drawing') ? changed(was) : was);
    }

    const again = (await readDeck(after)).slide;
    expect(editableDiagramShapes(again)).toEqual([true, true, true]);
    expect(again.runs).toEqual(edited[0].runs);
  });

  it('keeps what was typed when the editor drops runs or types outside them', () => {
    const slide: Slide = {
      W: 1, H: 1, bgColor: '', bgImg: '', runs: ['甲', '乙', '丙'], runSources: [-1, -1, -1],
      shapes: [{ x: 0, y: 0, cx: 1, cy: 1, isPic: false, lines: [], color: '', fontSize: 1, bold: false, align: 'left', img: '', fill: null, rounded: false, diagram: true,
        body: { paragraphs: [[0, 1], [2]].map((runs) => ({ runs: runs.map((run) => ({ run, text: '', style: {} })) })) } as never }],
    };
    const cases: Array<[Parameters<typeof withEditedShape>[3], string[]]> = [
      [[[{ run: 0, text: '甲甲' }, { run: 1, text: '乙' }], [{ run: 2, text: '丙' }]], ['甲甲', '乙', '丙']],
      [[[{ run: 0, text: '全新' }], [{ run: 2, text: '丙' }]], ['全新', '', '丙']],
      [[[{ run: -1, text: '前' }, { run: 1, text: '乙' }], [{ run: -1, text: '新段' }]], ['', '前乙', '新段']],
      [[[{ run: 0, text: '甲' }, { run: 2, text: '丙' }]], ['甲', '', '丙']],
    ];
    for (const [edited, runs] of cases) expect(withEditedShape([slide], 0, 0, edited)[0].runs).toEqual(runs);
  });
});
