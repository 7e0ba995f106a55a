/** A part name as the archive stores it: no leading '/', forward slashes. */
export function normalizePartPath(path: string): string {
  return path.replace(/\\/g, '/').replace(/^\/+/, '');
}

/** The relationships part of a part; '' or '/' is the package itself. */
export function relsPathOf(partPath: string): string {
  const path = normalizePartPath(partPath);
  const slash = path.lastIndexOf('/');
  return `${path.slice(0, slash + 1)}_rels/${path.slice(slash + 1)}.rels`;
}

/** The part a relationships part belongs to ('' for the package's own); undefined for other parts. */
export function sourceOfRelsPath(relsPath: string): string | undefined {
  const match = /^(.*?)_rels\/([^/]*)\.rels$/.exec(normalizePartPath(relsPath));
  return match ? `${match[1]}${match[2]}` : undefined;
}

const URI_SCHEME = /^[a-z][a-z0-9+.-]*:/i;

/**
 * The package path a relationship target points at: relative targets against the source part's
 * folder, '/…' from the package root, dot segments removed (never above the root), each segment
 * percent-decoded. Undefined for targets that name no part (absolute URIs, bare fragments).
 */
export function resolveTarget(sourcePath: string, target: string): string | undefined {
  const bare = target.trim().replace(/[?#].*$/s, '').replace(/\\/g, '/');
  if (bare === '' || URI_SCHEME.test(bare)) return undefined;
  const source = normalizePartPath(sourcePath);
  const base = bare.startsWith('/') ? [] : source.split('/').slice(0, -1);
  const segments = base;
  for (const segment of bare.split('/')) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') segments.pop();
    else segments.push(percentDecoded(segment));
  }
  return segments.length > 0 ? segments.join('/') : undefined;
}

function percentDecoded(segment: string): string {
  if (!segment.includes('%')) return segment;
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}
