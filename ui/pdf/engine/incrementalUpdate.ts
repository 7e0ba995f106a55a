// PDFium's incremental save writes again every object it has read, changed or not (a page's
// content stream and fonts come along with its new annotation). Comparing the update written
// before the edits with the one written after them tells which objects the edits changed;
// the update is rewritten to hold only those, with its own cross-reference section.
// Pure: bytes in, bytes out. An update that is not in the expected shape is left as it is.

interface Section {
  /** Object number → [offset of "N G obj", generation]. */
  readonly entries: Map<number, { offset: number; gen: number }>;
  readonly xrefAt: number;
  readonly trailer: string;
}

const latin1 = (bytes: Uint8Array, from: number, to: number) => {
  let s = '';
  for (let i = from; i < to; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, Math.min(to, i + 0x8000)));
  return s;
};

/** The cross-reference table and trailer of the update appended after `start`, or undefined. */
function readSection(bytes: Uint8Array, start: number): Section | undefined {
  const tailText = latin1(bytes, Math.max(start, bytes.length - 64), bytes.length);
  const sx = /startxref\s+(\d+)\s+%%EOF\s*$/.exec(tailText);
  if (!sx) return undefined;
  const xrefAt = Number(sx[1]);
  if (!(xrefAt >= start && xrefAt < bytes.length)) return undefined;
  const text = latin1(bytes, xrefAt, bytes.length);
  if (!text.startsWith('xref')) return undefined; // a cross-reference stream: left alone
  const trailerAt = text.indexOf('trailer');
  const startxrefAt = text.lastIndexOf('startxref');
  if (trailerAt < 0 || startxrefAt < trailerAt) return undefined;
  const entries = new Map<number, { offset: number; gen: number }>();
  const lines = text.slice(4, trailerAt).split(/\r\n|\r|\n/).map((l) => l.trim()).filter((l) => l !== '');
  for (let i = 0; i < lines.length; ) {
    const head = /^(\d+) (\d+)$/.exec(lines[i]);
    if (!head) return undefined;
    const [first, count] = [Number(head[1]), Number(head[2])];
    for (let k = 0; k < count; k++) {
      const entry = /^(\d{10}) (\d{5}) ([nf])$/.exec(lines[i + 1 + k] ?? '');
      if (!entry) return undefined;
      if (entry[3] === 'n') entries.set(first + k, { offset: Number(entry[1]), gen: Number(entry[2]) });
    }
    i += 1 + count;
  }
  return { entries, xrefAt, trailer: text.slice(trailerAt + 'trailer'.length, startxrefAt).trim() };
}

/** Each object's bytes, from its "N G obj" to where the next object (or the table) starts. */
function objectBodies(bytes: Uint8Array, section: Section, start: number): Map<number, Uint8Array> | undefined {
  const sorted = [...section.entries].sort((a, b) => a[1].offset - b[1].offset);
  const bodies = new Map<number, Uint8Array>();
  for (let i = 0; i < sorted.length; i++) {
    const [num, { offset }] = sorted[i];
    const end = i + 1 < sorted.length ? sorted[i + 1][1].offset : section.xrefAt;
    if (offset < start || end > bytes.length || end <= offset) return undefined;
    bodies.set(num, bytes.subarray(offset, end));
  }
  return bodies;
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/**
 * `edited`: the original bytes (the first `originalLength`) followed by PDFium's update after the
 * edits; `untouched`: the same with PDFium's update written before them. Returns the original
 * bytes followed by an update holding only the objects that the edits added or changed.
 */
export function trimUpdate(edited: Uint8Array, untouched: Uint8Array, originalLength: number): Uint8Array {
  const after = readSection(edited, originalLength);
  const before = readSection(untouched, originalLength);
  if (!after || !before) return edited;
  const afterBodies = objectBodies(edited, after, originalLength);
  const beforeBodies = objectBodies(untouched, before, originalLength);
  if (!afterBodies || !beforeBodies) return edited;
  const kept = [...afterBodies.keys()].filter((n) => {
    const old = beforeBodies.get(n);
    return !old || !sameBytes(old, afterBodies.get(n)!);
  });
  kept.sort((a, b) => a - b);
  if (kept.length === 0) return edited.slice(0, originalLength);

  const enc = (s: string) => Uint8Array.from(s, (c) => c.charCodeAt(0) & 0xff);
  const parts: Uint8Array[] = [edited.subarray(0, originalLength), enc('\n')];
  let at = originalLength + 1;
  const offsets = new Map<number, number>();
  for (const n of kept) {
    const body = afterBodies.get(n)!;
    offsets.set(n, at);
    parts.push(body);
    at += body.length;
  }
  let xref = 'xref\n';
  for (let i = 0; i < kept.length; ) {
    let j = i;
    while (j + 1 < kept.length && kept[j + 1] === kept[j] + 1) j++;
    xref += `${kept[i]} ${j - i + 1}\n`;
    for (let k = i; k <= j; k++) {
      xref += `${String(offsets.get(kept[k])).padStart(10, '0')} ${String(after.entries.get(kept[k])!.gen).padStart(5, '0')} n\r\n`;
    }
    i = j + 1;
  }
  parts.push(enc(`${xref}trailer\n${after.trailer}\nstartxref\n${at}\n%%EOF\n`));
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let pos = 0;
  for (const p of parts) {
    out.set(p, pos);
    pos += p.length;
  }
  return out;
}
