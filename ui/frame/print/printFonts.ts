/**
 * Chinese faces for the print media. The desktop's Chinese fonts (Noto CJK and its kin) have CFF
 * outlines, which WebKit's PDF writer cannot embed as fonts: it draws their glyphs as Type 3
 * pictures whose text maps back badly (一 comes out as the radical ⼀, some characters not at all),
 * so a printed PDF's Chinese could not be selected or searched. Fonts with TrueType outlines are
 * embedded as real fonts. While printing, the Chinese characters of the families documents and
 * the frame name are drawn from such a font where the system has one; everything else, and the
 * screen, keep their faces. Without one installed the rules match nothing and printing is as
 * before.
 */

/** East Asian scripts, punctuation and full-width forms: the characters taken from the print face. */
const CJK_RANGE =
  'U+2E80-2FDF, U+3000-303F, U+3040-30FF, U+3100-312F, U+3190-31FF, U+3400-4DBF, U+4E00-9FFF, U+F900-FAFF, U+FE10-FE1F, U+FE30-FE4F, U+FF00-FFEF, U+20000-2FA1F';

/** TrueType-outlined Chinese fonts as `local()` knows them (full and PostScript names). */
const SANS_FACES = ['WenQuanYi Micro Hei', 'WenQuanYiMicroHei', 'Droid Sans Fallback Full', 'DroidSansFallbackFull'];
const SERIF_FACES = ['AR PL UMing CN', 'UMingCN', ...SANS_FACES];

/** Families that are not on a Linux desktop but are named by documents and the frame's own stacks. */
const ABSENT_SANS = ['Microsoft YaHei', '微软雅黑', 'PingFang SC', 'Noto Sans SC', 'SimHei', '黑体', 'DengXian', '等线', 'Heiti SC'];
const ABSENT_SERIF = ['SimSun', '宋体', 'NSimSun', '新宋体', 'Songti SC', 'Noto Serif SC', 'FangSong', '仿宋', 'KaiTi', '楷体', 'STSong'];

/**
 * Installed CFF families the page may name first (the host puts the desktop's Chinese family in
 * front of the frame's stack): their own faces stay for everything but Chinese, so the text's
 * metrics do not change between screen and paper.
 */
const INSTALLED_CFF = [
  { family: 'Noto Sans CJK SC', regular: ['Noto Sans CJK SC', 'NotoSansCJKsc-Regular'], bold: ['Noto Sans CJK SC Bold', 'NotoSansCJKsc-Bold'], serif: false },
  { family: 'Noto Serif CJK SC', regular: ['Noto Serif CJK SC', 'NotoSerifCJKsc-Regular'], bold: ['Noto Serif CJK SC Bold', 'NotoSerifCJKsc-Bold'], serif: true },
];

const local = (faces: readonly string[]) => faces.map((f) => `local("${f}")`).join(', ');
const face = (family: string, weight: 'normal' | 'bold', faces: readonly string[], range?: string) =>
  `@font-face { font-family: "${family}"; font-weight: ${weight}; src: ${local(faces)};${range ? ` unicode-range: ${range};` : ''} }`;
// Bold Chinese is emboldened from the regular face, as it is on screen where no bold face exists.
const chinese = (family: string, serif: boolean) =>
  (['normal', 'bold'] as const).map((weight) => face(family, weight, serif ? SERIF_FACES : SANS_FACES, CJK_RANGE));

/** The print media's @font-face rules (a later rule is tried first for the characters it covers). */
export function printFontRules(): string {
  return [
    ...INSTALLED_CFF.flatMap(({ family, regular, bold, serif }) => [
      face(family, 'normal', regular),
      face(family, 'bold', bold),
      ...chinese(family, serif),
    ]),
    ...ABSENT_SANS.flatMap((family) => chinese(family, false)),
    ...ABSENT_SERIF.flatMap((family) => chinese(family, true)),
  ].join('\n');
}
