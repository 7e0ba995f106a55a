import { describe, expect, it } from 'vitest';
import type { SlideShape } from '../model';
import { readPresentation } from './readPresentation';
import { deck, NAMESPACES, para, rels, slidePart, sp, xfrm } from '../testPackages';

// One deck whose text properties come from every level of the chain: presentation defaults, the
// master's title, body and other styles, the master's and the layout's placeholders, the slide.
const BOX = xfrm(0, 0, 9144000, 5143500);
const level = (n: number, attrs: string, rPr: string, extra = '') => `<a:lvl${n}pPr ${attrs}>${extra}<a:defRPr ${rPr}/></a:lvl${n}pPr>`;
const red = '<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>';

const TX_STYLES =
  '<p:txStyles>' +
  `<p:titleStyle>${level(1, 'algn="ctr"', 'sz="4400" b="1"', '')}</p:titleStyle>` +
  '<p:bodyStyle>' +
  level(1, 'marL="342900" indent="-342900"', 'sz="3200"', '<a:buChar char="•"/>') +
  level(2, 'marL="742950" indent="-285750" algn="r"', 'sz="2800"', '<a:buAutoNum type="romanLcPeriod" startAt="3"/>') +
  level(3, 'marL="1143000"', 'sz="2400"', '<a:buNone/>') +
  '</p:bodyStyle>' +
  `<p:otherStyle>${level(1, '', 'sz="1400"', '')}</p:otherStyle>` +
  '</p:txStyles>';

const MASTER = slidePart(
  sp({ ph: 'type="title"', box: BOX, paragraphs: '<a:p/>' }) +
    sp({ ph: 'type="body" idx="1"', box: BOX, paragraphs: '<a:p/>', bodyPr: '<a:bodyPr anchor="b"/>' }).replace('<a:bodyPr anchor="b"/>', `<a:bodyPr anchor="b"/><a:lstStyle>${level(1, '', `sz="3000"`, '')}</a:lstStyle>`),
  { root: 'p:sldMaster', after: `<p:clrMap bg1="lt1" tx1="dk1" accent1="accent1"/>${TX_STYLES}` },
);

const LAYOUT = slidePart(
  sp({ ph: 'type="title"', paragraphs: '<a:p/>' }).replace('<p:txBody><a:bodyPr/>', `<p:txBody><a:bodyPr/><a:lstStyle>${level(1, '', 'sz="4000"', `<a:buNone/>`).replace('<a:defRPr sz="4000"/>', `<a:defRPr sz="4000">${red}</a:defRPr>`)}</a:lstStyle>`) +
    sp({ ph: 'idx="1"', paragraphs: '<a:p/>' }),
  { root: 'p:sldLayout' },
);

const PRESENTATION = `<p:presentation ${NAMESPACES}><p:defaultTextStyle>${level(1, '', 'sz="1200"', '')}</p:defaultTextStyle></p:presentation>`;
const THEME = `<a:theme ${NAMESPACES}><a:themeElements><a:clrScheme name="t"><a:dk1><a:srgbClr val="111111"/></a:dk1><a:accent1><a:srgbClr val="4472C4"/></a:accent1></a:clrScheme><a:fontScheme name="f"><a:majorFont><a:latin typeface="Major Face"/></a:majorFont><a:minorFont><a:latin typeface="Minor Face"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>`;

async function shapesOf(tree: string): Promise<SlideShape[]> {
  const zip = deck([['ppt/slides/slide1.xml', slidePart(tree)]], {
    'ppt/presentation.xml': PRESENTATION,
    'ppt/slideMasters/slideMaster1.xml': MASTER,
    'ppt/slideMasters/_rels/slideMaster1.xml.rels': rels(['rT', 'theme', '../theme/theme1.xml']),
    'ppt/theme/theme1.xml': THEME,
    'ppt/slideLayouts/slideLayout1.xml': LAYOUT,
  });
  return (await readPresentation(zip)).slides[0].shapes;
}

/** Each paragraph's first run: size, colour, alignment, bullet (char, or scheme@start), latin font. */
function resolved(shape: SlideShape) {
  return shape.body!.paragraphs.map((p) => {
    const style = p.runs[0]?.style ?? p.endStyle;
    const bullet = p.bullet ? (p.bullet.auto ? `${p.bullet.char}@${p.bullet.startAt}` : p.bullet.char) : null;
    return [style.size, style.color, p.align, bullet, style.font];
  });
}

describe('text properties through the chain', () => {
  it.each([
    [
      'a title: layout size and colour over the title style, which gives bold and centring',
      sp({ ph: 'type="title"', box: BOX, paragraphs: para(['标题']) }),
      [[4000, '#FF0000', 'center', null, 'Minor Face']],
    ],
    [
      'a centred title on a layout that lacks it follows the layout title',
      sp({ ph: 'type="ctrTitle"', box: BOX, paragraphs: para(['标题']) }),
      [[4000, '#FF0000', 'center', null, 'Minor Face']],
    ],
    [
      'body levels: master placeholder size at level 1, body style below it, bullets per level',
      sp({ ph: 'idx="1"', box: BOX, paragraphs: para(['一级']) + para(['二级'], '<a:pPr lvl="1"/>') + para(['三级'], '<a:pPr lvl="2"/>') }),
      [
        [3000, '#111111', 'left', '•', 'Minor Face'],
        [2800, '#111111', 'right', 'romanLcPeriod@3', 'Minor Face'],
        [2400, '#111111', 'left', null, 'Minor Face'],
      ],
    ],
    [
      'the paragraph and run say last',
      sp({
        ph: 'idx="1"',
        box: BOX,
        paragraphs: para([['自有', `<a:rPr sz="1000"><a:solidFill><a:schemeClr val="accent1"/></a:solidFill><a:latin typeface="+mj-lt"/></a:rPr>`]], '<a:pPr algn="ctr"><a:buChar char="■"/></a:pPr>'),
      }),
      [[1000, '#4472C4', 'center', '■', 'Major Face']],
    ],
    [
      'the shape\'s own list style comes before the layout\'s',
      sp({ ph: 'idx="1"', box: BOX, paragraphs: para(['列表']) }).replace('<p:txBody><a:bodyPr/>', `<p:txBody><a:bodyPr/><a:lstStyle>${level(1, 'algn="r"', 'sz="2000"', '')}</a:lstStyle>`),
      [[2000, '#111111', 'right', '•', 'Minor Face']],
    ],
    [
      'a text box takes the other style, then the presentation defaults',
      sp({ box: BOX, paragraphs: para(['文本框']) + para(['二级'], '<a:pPr lvl="1"/>') }),
      [
        [1400, '#111111', 'left', null, 'Minor Face'],
        [1800, '#111111', 'left', null, 'Minor Face'],
      ],
    ],
    [
      'a shape style\'s font reference colours text before the shared styles do',
      sp({ box: BOX, paragraphs: para(['白字']) }).replace('</p:spPr>', '</p:spPr><p:style><a:lnRef idx="0"/><a:fillRef idx="0"/><a:effectRef idx="0"/><a:fontRef idx="major"><a:srgbClr val="FFFFFF"/></a:fontRef></p:style>'),
      [[1400, '#FFFFFF', 'left', null, 'Major Face']],
    ],
  ])('%s', async (_name, tree, expected) => {
    const [shape] = (await shapesOf(tree)).slice(-1);
    expect(resolved(shape)).toEqual(expected);
  });

  it('takes the body properties from the placeholders it follows', async () => {
    const [shape] = await shapesOf(sp({ ph: 'idx="1"', box: BOX, paragraphs: para(['底部']) }));
    expect(shape.body).toMatchObject({ anchor: 'b' });
    const [own] = await shapesOf(sp({ ph: 'idx="1"', box: BOX, bodyPr: '<a:bodyPr anchor="ctr"/>', paragraphs: para(['居中']) }));
    expect(own.body).toMatchObject({ anchor: 'ctr' });
  });
});
