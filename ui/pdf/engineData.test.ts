import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it, vi } from 'vitest';
import { withEngineData } from './engineData';
import { ENGINE_DATA_URL } from './engineDataUrl';

const engineFile = (name: string) => new Uint8Array(readFileSync(path.join(import.meta.dirname, '../node_modules/pdfjs-dist', name)));

describe('withEngineData', () => {
  it('answers the engine data addresses from the worker script itself', async () => {
    const network = vi.fn(async () => new Response('network'));
    const fetch = withEngineData(network);
    for (const name of ['cmaps/UniGB-UCS2-H.bcmap', 'standard_fonts/FoxitSymbol.pfb', 'wasm/openjpeg.wasm']) {
      const response = await fetch(`${ENGINE_DATA_URL}${name}`);
      expect(response.status, name).toBe(200);
      expect(new Uint8Array(await response.arrayBuffer()), name).toEqual(engineFile(name));
    }
    expect(network).not.toHaveBeenCalled();
  });

  it('a name the document made up is a 404, never a lookup outside the table', async () => {
    const fetch = withEngineData(vi.fn());
    for (const name of ['cmaps/NoSuch-H.bcmap', 'cmaps/__proto__', 'cmaps/../package.json', 'standard_fonts/FoxitSerif.pfb', '']) {
      expect((await fetch(`${ENGINE_DATA_URL}${name}`)).status, name).toBe(404);
    }
  });

  it('passes every other request on', async () => {
    const network = vi.fn(async () => new Response('network'));
    const response = await withEngineData(network)('https://example.invalid/cmaps/GB-H.bcmap');
    expect(await response.text()).toBe('network');
    expect(network).toHaveBeenCalledTimes(1);
  });
});
