import { OoxmlPackage } from '../../ooxml';
import { assertUnpackedSizeWithinLimit } from '../../frame/packageSize';

/** What the reader needs of a package: its parts by path, and their relationships. */
export interface PartReader {
  has(path: string): boolean;
  text(path: string): Promise<string | undefined>;
  bytes(path: string): Promise<Uint8Array | undefined>;
  relationships(source: string): Promise<Map<string, Relationship>>;
  mainDocumentPath(): Promise<string | undefined>;
}

export async function openPackage(bytes: ArrayBuffer | Uint8Array): Promise<PartReader> {
  // A copy: the package keeps views into the bytes it opened, and the caller's stay theirs.
  const copy = bytes instanceof Uint8Array ? bytes.slice() : new Uint8Array(bytes.slice(0));
  assertUnpackedSizeWithinLimit(copy.buffer);
  const pkg = await OoxmlPackage.open(copy);
  return {
    has: (path) => pkg.has(path),
    text: async (path) => (pkg.has(path) ? pkg.text(path) : undefined),
    bytes: async (path) => (pkg.has(path) ? pkg.bytes(path) : undefined),
    relationships: async (source) => {
      const rels = new Map<string, Relationship>();
      for (const r of await pkg.relationships(source)) {
        const external = r.targetMode === 'External';
        rels.set(r.id, { id: r.id, type: r.type, target: r.target, external, path: external ? '' : (r.path ?? '') });
      }
      return rels;
    },
    mainDocumentPath: () => pkg.mainDocumentPath(),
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

/** The relationships of a part ('' for the package's own), by id. */
export function relationshipsOf(pkg: PartReader, source: string): Promise<Map<string, Relationship>> {
  return pkg.relationships(source);
}

export async function mainDocumentPath(pkg: PartReader): Promise<string> {
  const path = await pkg.mainDocumentPath();
  if (path && pkg.has(path)) return path;
  if (pkg.has('word/document.xml')) return 'word/document.xml';
  throw new Error('文件中没有 Word 正文（缺少 word/document.xml）');
}
