import type JSZip from 'jszip';
import { readEntryText } from './packageParts';
import { parseXml } from './xml';

export interface Relationships {
  /** Relationship id → resolved part path of its target. */
  byId: Map<string, string>;
  /** Last segment of the relationship type (slideLayout, theme, …) → target of the first of that type. */
  byType: Map<string, string>;
}

function splitPath(path: string): [folder: string, file: string] {
  const slash = path.lastIndexOf('/');
  return slash < 0 ? ['', path] : [path.slice(0, slash), path.slice(slash + 1)];
}

/** The part path a relationship target names, seen from the folder of the part that holds it. */
export function resolveTarget(folder: string, target: string): string {
  if (target.startsWith('/')) return target.slice(1);
  // Outside the package: no entry will match it.
  if (target.startsWith('http:') || target.startsWith('https:')) return target;
  const segments: string[] = [];
  for (const segment of (folder ? `${folder}/${target}` : target).split('/')) {
    if (segment === '..') segments.pop();
    else if (segment !== '.' && segment !== '') segments.push(segment);
  }
  return segments.join('/');
}

export async function readRelationships(zip: JSZip, partPath: string): Promise<Relationships> {
  const [folder, file] = splitPath(partPath);
  const relsPath = folder ? `${folder}/_rels/${file}.rels` : `_rels/${file}.rels`;
  const text = (await readEntryText(zip, relsPath)) || '<Relationships/>';
  const byId = new Map<string, string>();
  const byType = new Map<string, string>();
  for (const rel of parseXml(text).getElementsByTagName('Relationship')) {
    const id = rel.getAttribute('Id') ?? '';
    const type = rel.getAttribute('Type') ?? '';
    const target = resolveTarget(folder, rel.getAttribute('Target') ?? '');
    if (id) byId.set(id, target);
    const typeKey = type.slice(type.lastIndexOf('/') + 1);
    if (typeKey && !byType.has(typeKey)) byType.set(typeKey, target);
  }
  return { byId, byType };
}
