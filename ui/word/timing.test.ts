import { readFileSync } from 'node:fs';
import { it } from 'vitest';
import JSZip from 'jszip';
import { parseXmlTree } from './reading/xmlTree';
import { readDocx } from './reading/readDocx';
it('timing', async () => {
  const bytes = new Uint8Array(readFileSync(`/work/wt/word/build/bench-work/word/longer.docx`));
  const xml = await (await JSZip.loadAsync(bytes)).file('word/document.xml')!.async('string');
  for (let i = 0; i < 4; i++) {
    let c0 = process.cpuUsage();
    parseXmlTree(xml);
    const parse = process.cpuUsage(c0).user / 1000;
    c0 = process.cpuUsage();
    await readDocx(bytes);
    console.log('parse cpu', parse.toFixed(0), 'all cpu', (process.cpuUsage(c0).user / 1000).toFixed(0));
  }
}, 120000);
