import type JSZip from 'jszip';
import { parseXml } from './xml';

// A missing entry reads as null; a damaged entry's error propagates to the caller.

export async function readEntryText(zip: JSZip, path: string): Promise<string | null> {
  const entry = zip.file(path);
  return entry ? entry.async('string') : null;
}

export async function readEntryBase64(zip: JSZip, path: string): Promise<string | null> {
  const entry = zip.file(path);
  return entry ? entry.async('base64') : null;
}

/** The parsed part, or null when the package has no such entry. */
export async function readPartXml(zip: JSZip, path: string): Promise<Document | null> {
  const text = await readEntryText(zip, path);
  return text === null ? null : parseXml(text);
}
