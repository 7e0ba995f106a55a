import { expect, test } from '@playwright/test';
import { libreOffice, openApp, openFile } from './app';
import { pdfFacts } from './pdfFacts';

// A Word document printed from the app: Chromium's PDF of the print media while the print view is
// in place holds the document's pages at its own paper size, a header on each, and nothing of the frame.
const lo = libreOffice();
test.afterAll(() => lo.dispose());

/** A few pages of text under a header with tab stops and the page number, a tabbed line, a forced page break and a table: written by LibreOffice. */
function source(): string {
  const text = '青岚办公在本机读取和编辑文档，不上传任何内容，这一段文字用来填充页面。'.repeat(4);
  const paragraphs = Array.from({ length: 24 }, (_, i) => `<text:p text:style-name="Body">${i + 1}. ${text}</text:p>`).join('');
  const rows = Array.from({ length: 4 }, (_, r) => `<table:table-row><table:table-cell><text:p>行${r + 1}</text:p></table:table-cell><table:table-cell><text:p>${r * 7}</text:p></table:table-cell></table:table-row>`).join('');
  return `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:styles><style:style style:name="Header" style:family="paragraph"><style:paragraph-properties><style:tab-stops><style:tab-stop style:position="8cm" style:type="center"/><style:tab-stop style:position="16cm" style:type="right"/></style:tab-stops></style:paragraph-properties></style:style><style:style style:name="Tabbed" style:family="paragraph"><style:paragraph-properties><style:tab-stops><style:tab-stop style:position="16cm" style:type="right" style:leader-style="dotted" style:leader-text="."/></style:tab-stops></style:paragraph-properties></style:style><style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.2cm"/><style:text-properties fo:font-size="12pt"/></style:style></office:styles>
<office:automatic-styles>
<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2.5cm" fo:margin-right="2.5cm"/><style:header-style><style:header-footer-properties fo:min-height="0cm" fo:margin-bottom="0.5cm"/></style:header-style></style:page-layout>
<style:style style:name="Break" style:family="paragraph" style:parent-style-name="Body"><style:paragraph-properties fo:break-before="page"/></style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"><style:header><text:p text:style-name="Header">青岚页眉<text:tab/>第<text:page-number text:select-page="current">1</text:page-number>页<text:tab/>机密</text:p></style:header></style:master-page></office:master-styles>
<office:body><office:text><text:p text:style-name="Tabbed">目录条目<text:tab/>右对齐</text:p>${paragraphs}<text:p text:style-name="Break">分页之后的第一段。</text:p><table:table table:name="表1"><table:table-column table:number-columns-repeated="2"/>${rows}</table:table><text:p text:style-name="Body">最后一段。</text:p></office:text></office:body></office:document>`;
}

test('a document prints page for page at its own size, the header on every page, none of the frame', async ({ page }) => {
  const docx = await lo.convert(Buffer.from(source()), '打印样例.fodt', 'docx', 'docx');
  const theirs = await pdfFacts(await lo.convert(docx, '打印样例.docx', 'pdf', 'pdf'));
  expect(theirs.pages).toBeGreaterThanOrEqual(3);

  await openApp(page);
  await openFile(page, { name: '打印样例.docx', bytes: docx });
  await expect(page.locator('.ql-word-page[data-built="true"]')).toHaveCount(1);
  // A right tab stop in the body holds on screen: the text after the tab ends at the right margin.
  await expect
    .poll(() =>
      page.evaluate(() => {
        const p = [...document.querySelectorAll('.ql-docx-editor p')].find((e) => e.textContent?.includes('右对齐'))!;
        const text = [...p.querySelectorAll('span')].flatMap((s) => [...s.childNodes]).find((n) => n.nodeType === 3 && (n as Text).data.includes('右对齐'))!;
        const range = document.createRange();
        range.selectNodeContents(text);
        const surface = document.querySelector('.ql-docx-editor')!;
        const right = surface.getBoundingClientRect().right - parseFloat(getComputedStyle(surface).paddingRight);
        return Math.round(Math.abs(right - range.getBoundingClientRect().right));
      }),
    )
    .toBeLessThan(3);
  // window.print() only begins printing and marks the moment; the test takes the print media's PDF then.
  await page.evaluate(() => {
    window.print = () => {
      window.dispatchEvent(new Event('beforeprint'));
      (window as unknown as { qlPrinting: boolean }).qlPrinting = true;
    };
  });
  await page.keyboard.press('Control+p');
  await page.waitForFunction(() => (window as unknown as { qlPrinting?: boolean }).qlPrinting === true);
  await expect(page.locator('#ql-print-root [data-print-page]')).toHaveAttribute('data-print-page', '210.0mm 297.0mm');
  // The header's tab stops hold: the page number centred, the last word flush with the right margin.
  await page.emulateMedia({ media: 'print' });
  const header = await page.evaluate(() => {
    const box = document.querySelector('#ql-print-root .ql-word-header')!;
    const walker = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
    let last: Text | undefined;
    for (let n = walker.nextNode(); n; n = walker.nextNode()) if ((n as Text).data.includes('机密')) last = n as Text;
    const range = document.createRange();
    range.selectNodeContents(last!);
    return { right: box.getBoundingClientRect().right, lastRight: range.getBoundingClientRect().right };
  });
  await page.emulateMedia({ media: null });
  expect(header.right).toBeGreaterThan(300);
  expect(Math.abs(header.right - header.lastRight)).toBeLessThan(3);
  const ours = await pdfFacts(await page.pdf({ preferCSSPageSize: true, printBackground: true }));

  expect(ours.pages).toBe(theirs.pages);
  const [w, h] = ours.size.split(' x ').map(Number);
  expect(Math.abs(w! - 595.3)).toBeLessThan(1.5);
  expect(Math.abs(h! - 841.9)).toBeLessThan(1.5);
  const pages = ours.text.split('\f').slice(0, ours.pages);
  pages.forEach((text, i) => expect(text).toMatch(new RegExp(`青岚页眉\\s+第\\s*${i + 1}\\s*页\\s+机密`)));
  expect(pages.findIndex((text) => text.includes('分页之后的第一段。'))).toBe(theirs.text.split('\f').findIndex((text) => text.includes('分页之后的第一段。')));
  expect(ours.text).toContain('最后一段。');
  for (const frameText of ['打开文件', '打印样例.docx', '保存 / 另存为 docx', '正在准备打印']) expect(ours.text).not.toContain(frameText);

  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  await expect(page.locator('#ql-print-root')).toHaveCount(0);
});
