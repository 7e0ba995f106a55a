// Comments added in the view, saved as the presentation's own comments: each slide's comment list
// part (created, with its relationship and content type, when the slide has none) gains the new
// comments, written by one author entry in the deck's comment author list. Comments already in the
// file and every other part keep their bytes.
import { appendToRoot, attributesOf, escapeXmlAttribute, escapeXmlText, findElements, spliceText, type OoxmlPackage } from '../../ooxml';

const P_NS = 'http://schemas.openxmlformats.org/presentationml/2006/main';
const REL_BASE = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
export const COMMENTS_REL = `${REL_BASE}/comments`;
export const COMMENT_AUTHORS_REL = `${REL_BASE}/commentAuthors`;
const COMMENTS_TYPE = 'application/vnd.openxmlformats-officedocument.presentationml.comments+xml';
const COMMENT_AUTHORS_TYPE = 'application/vnd.openxmlformats-officedocument.presentationml.commentAuthors+xml';
export const COMMENT_AUTHOR = '青岚办公用户';
const AUTHOR_INITIALS = 'QL';
/** Comment positions are in 1/576 inch. */
export const EMU_PER_COMMENT_UNIT = 914400 / 576;

export interface NewComment {
  /** Index of the slide. */
  page: number;
  /** Where it sits, as fractions of the slide's width and height. */
  x: number;
  y: number;
  text: string;
}

const XML_HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';

interface Author {
  id: number;
  /** The author's last comment index so far. */
  lastIdx: number;
}

/** Our author in the deck's author list, added (with the list itself) when missing; returns the list text and our author. */
function authorIn(xml: string | null): { xml: string; author: Author } {
  const base = xml ?? `${XML_HEAD}<p:cmAuthorLst xmlns:p="${P_NS}"/>`;
  let maxId = -1;
  let ours: Author | null = null;
  for (const element of findElements(base, (qname) => qname === 'p:cmAuthor' || qname.endsWith(':cmAuthor') || qname === 'cmAuthor')) {
    const attrs = attributesOf(base, element.start, element.openEnd);
    const id = Number(attrs.get('id') ?? -1);
    maxId = Math.max(maxId, id);
    if (attrs.get('name') === COMMENT_AUTHOR && ours === null) ours = { id, lastIdx: Number(attrs.get('lastIdx') ?? 0) || 0 };
  }
  if (ours) return { xml: base, author: ours };
  const author = { id: maxId + 1, lastIdx: 0 };
  const prefix = /<([A-Za-z_][\w.-]*:)?cmAuthorLst\b/.exec(base)?.[1] ?? '';
  const entry = `<${prefix}cmAuthor id="${author.id}" name="${escapeXmlAttribute(COMMENT_AUTHOR)}" initials="${AUTHOR_INITIALS}" lastIdx="0" clrIdx="${author.id % 8}"/>`;
  return { xml: appendToRoot(base, entry), author };
}

/** The author list with our author's last index set. */
function withLastIdx(xml: string, author: Author): string {
  for (const element of findElements(xml, (qname) => qname.endsWith('cmAuthor'))) {
    const attrs = attributesOf(xml, element.start, element.openEnd);
    if (Number(attrs.get('id')) !== author.id) continue;
    const open = xml.slice(element.start, element.openEnd);
    const updated = /\blastIdx="[^"]*"/.test(open) ? open.replace(/\blastIdx="[^"]*"/, `lastIdx="${author.lastIdx}"`) : open.replace(/(\/?>)$/, ` lastIdx="${author.lastIdx}"$1`);
    return spliceText(xml, [{ start: element.start, end: element.openEnd, text: updated }]);
  }
  return xml;
}

function commentMarkup(prefix: string, comment: NewComment, author: Author, idx: number, size: { W: number; H: number }, when: Date): string {
  const x = Math.round((Math.min(1, Math.max(0, comment.x)) * size.W) / EMU_PER_COMMENT_UNIT);
  const y = Math.round((Math.min(1, Math.max(0, comment.y)) * size.H) / EMU_PER_COMMENT_UNIT);
  const dt = when.toISOString().replace(/Z$/, '');
  return `<${prefix}cm authorId="${author.id}" dt="${dt}" idx="${idx}"><${prefix}pos x="${x}" y="${y}"/><${prefix}text>${escapeXmlText(comment.text)}</${prefix}text></${prefix}cm>`;
}

function unusedCommentPath(pkg: OoxmlPackage): string {
  for (let n = 1; ; n++) {
    const path = `ppt/comments/comment${n}.xml`;
    if (!pkg.has(path)) return path;
  }
}

/**
 * Adds `comments` to the package (not saved): slide `page` is `slidePaths[page]`, its size
 * `sizes[page]` in EMU. Does nothing without comments.
 */
export async function addSlideComments(
  pkg: OoxmlPackage,
  presentationPath: string,
  slidePaths: readonly string[],
  sizes: ReadonlyArray<{ W: number; H: number }>,
  comments: readonly NewComment[],
  when = new Date(),
): Promise<void> {
  const wanted = comments.filter((c) => slidePaths[c.page] !== undefined && pkg.has(slidePaths[c.page]) && c.text.trim() !== '');
  if (wanted.length === 0) return;

  const authorsRel = (await pkg.relationships(presentationPath)).find((r) => r.type === COMMENT_AUTHORS_REL && r.path && pkg.has(r.path));
  const authorsPath = authorsRel?.path ?? 'ppt/commentAuthors.xml';
  const { xml: authorsXml, author } = authorIn(authorsRel ? await pkg.text(authorsPath) : null);

  const pages = [...new Set(wanted.map((c) => c.page))].sort((a, b) => a - b);
  for (const page of pages) {
    const slidePath = slidePaths[page];
    const existing = (await pkg.relationships(slidePath)).find((r) => r.type === COMMENTS_REL && r.path && pkg.has(r.path));
    const listPath = existing?.path ?? unusedCommentPath(pkg);
    let list = existing ? await pkg.text(listPath) : `${XML_HEAD}<p:cmLst xmlns:p="${P_NS}"/>`;
    const prefix = /<([A-Za-z_][\w.-]*:)?cmLst\b/.exec(list)?.[1] ?? '';
    for (const comment of wanted.filter((c) => c.page === page)) {
      author.lastIdx += 1;
      list = appendToRoot(list, commentMarkup(prefix, comment, author, author.lastIdx, sizes[page], when));
    }
    if (existing) pkg.replace(listPath, list);
    else {
      pkg.add(listPath, list, COMMENTS_TYPE);
      await pkg.addRelationship(slidePath, COMMENTS_REL, relativeTarget(slidePath, listPath));
    }
  }

  const authors = withLastIdx(authorsXml, author);
  if (authorsRel) pkg.replace(authorsPath, authors);
  else {
    pkg.add(authorsPath, authors, COMMENT_AUTHORS_TYPE);
    await pkg.addRelationship(presentationPath, COMMENT_AUTHORS_REL, relativeTarget(presentationPath, authorsPath));
  }
}

/** The target of a relationship from `from` to `to`, relative to `from`'s folder. */
function relativeTarget(from: string, to: string): string {
  const base = from.split('/').slice(0, -1);
  const target = to.split('/');
  let common = 0;
  while (common < base.length && common < target.length - 1 && base[common] === target[common]) common++;
  return [...Array<string>(base.length - common).fill('..'), ...target.slice(common)].join('/');
}
