import JSZip from 'jszip';
import { assertUnpackedSizeWithinLimit } from '../../frame/packageSize';
import { parseXmlTree } from './xmlTree';

/** What the reader needs of a package: its entries by path. */
export interface PartReader {
  has(path: string): boolean;
  text(path: string): Promise<string | undefined>;
  bytes(path: string): Promise<Uint8Array | undefined>;
}

// Keeps a leading byte-order mark, so a spliced part keeps every byte it had.
const utf8 = new TextDecoder('utf-8', { ignoreBOM: true });

export async function openPackage(bytes: ArrayBuffer | Uint8Array): Promise<PartReader> {
  const buffer = bytes instanceof Uint8Array ? bytes.slice().buffer : bytes.slice(0);
  assertUnpackedSizeWithinLimit(buffer);
  const zip = await JSZip.loadAsync(buffer);
  const find = (path: string) => zip.file(path.replace(/^\//, ''));
  return {
    has: (path) => find(path) !== null,
    text: async (path) => {
      const entry = find(path);
      return entry ? utf8.decode(await entry.async('uint8array')) : undefined;
    },
    bytes: async (path) => (await find(path)?.async('uint8array')) ?? undefined,
  };
}

export interface Relationship {
  id: string;
  type: string;
  target: string;
  external: boolean;
  /** The target as a package path, for internal targets. */
  path: string;
}

/** A target relative to the part's folder, as a path inside the package. */
export function resolvePartPath(source: string, target: string): string {
  const parts = target.startsWith('/') ? [] : source.split('/').slice(0, -1);
  for (const piece of target.replace(/^\//, '').split('/')) {
    if (piece === '..') parts.pop();
    else if (piece !== '.' && piece !== '') parts.push(piece);
  }
  return parts.join('/');
}

function relsPathOf(source: string): string {
  const slash = source.lastIndexOf('/');
  return `${source.slice(0, slash + 1)}_rels/${source.slice(slash + 1)}.rels`;
}

/** The relationships of a part ('' for the package's own), by id. */
export async function relationshipsOf(pkg: PartReader, source: string): Promise<Map<string, Relationship>> {
  const rels = new Map<string, Relationship>();
  const text = await pkg.text(source ? relsPathOf(source) : '_rels/.rels');
  if (!text) return rels;
  const root = parseXmlTree(text);
  for (const list of root.children) {
    for (const rel of list.children) {
      if (rel.name !== 'Relationship' || !rel.attrs.Id) continue;
      const target = rel.attrs.Target ?? '';
      const external = rel.attrs.TargetMode === 'External';
      rels.set(rel.attrs.Id, {
        id: rel.attrs.Id,
        type: rel.attrs.Type ?? '',
        target,
        external,
        path: external ? '' : resolvePartPath(source, target),
      });
    }
  }
  return rels;
}

export async function mainDocumentPath(pkg: PartReader): Promise<string> {
  for (const rel of (await relationshipsOf(pkg, '')).values()) {
    if (rel.type.endsWith('/officeDocument') && pkg.has(rel.path)) return rel.path;
  }
  if (pkg.has('word/document.xml')) return 'word/document.xml';
  throw new Error('文件中没有 Word 正文（缺少 word/document.xml）');
}
