import { cached, type PptxContext } from './pptxContext';
import { readEntryBase64 } from './packageParts';

function mediaSubtype(path: string): string {
  const dot = path.lastIndexOf('.');
  if (dot < 0) return path;
  return path.slice(dot + 1).toLowerCase() || 'png';
}

async function encode(ctx: PptxContext, path: string): Promise<string> {
  const base64 = await readEntryBase64(ctx.zip, path);
  return base64 === null ? '' : `data:image/${mediaSubtype(path)};base64,${base64}`;
}

/** The media part as a data URL, encoded once per package; "" when the part is missing. */
export function readMediaDataUrl(ctx: PptxContext, path: string): Promise<string> {
  return cached(ctx.imgCache, path, () => encode(ctx, path));
}
