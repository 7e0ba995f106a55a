import type JSZip from 'jszip';
import { parseXml } from './xml';

// A missing entry reads as null; a damaged entry's error propagates to the caller.

const utf8 = new TextDecoder();

// The platform's decoder is several times faster than the archive library's own for large parts.
export async function readEntryText(zip: JSZip, path: string): Promise<string | null> {
  const entry = zip.file(path);
  return entry ? utf8.decode(await entry.async('uint8array')) : null;
}

const BASE64_CHUNK = 0x8000;

/** Base64 through the platform's encoder, a chunk of bytes at a time; the archive library's own is slow. */
function base64Of(bytes: Uint8Array): string {
  let binary = '';
  for (let at = 0; at < bytes.length; at += BASE64_CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(at, at + BASE64_CHUNK));
  }
  return btoa(binary);
}

export async function readEntryBase64(zip: JSZip, path: string): Promise<string | null> {
  const entry = zip.file(path);
  return entry ? base64Of(await entry.async('uint8array')) : null;
}

/** The parsed part, or null when the package has no such entry. */
export async function readPartXml(zip: JSZip, path: string): Promise<Document | null> {
  const text = await readEntryText(zip, path);
  return text === null ? null : parseXml(text);
}
