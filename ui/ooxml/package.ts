import { CONTENT_TYPES_PATH, ContentTypes } from './contentTypes';
import { damaged, PackageError } from './packageError';
import { normalizePartPath, relsPathOf, resolveTarget, sourceOfRelsPath } from './partPaths';
import { nextRelationshipId, parseRelationships, RELATIONSHIPS_TYPE, withoutRelationships, withRelationship, type RelationshipEntry } from './relationships';
import { readZip, unpackEntry, writeZip, type ZipArchive, type ZipEntry, type ZipItem } from './zipArchive';

export interface Relationship {
  readonly id: string;
  readonly type: string;
  /** As written in the .rels part. */
  readonly target: string;
  readonly targetMode?: 'External';
  /** The package path the target resolves to (stored casing when the part exists); none for external targets. */
  readonly path?: string;
}

const OFFICE_DOCUMENT = /\/relationships\/officeDocument$/;
const PARSE_ERROR_NAMESPACES = new Set(['http://www.w3.org/1999/xhtml', 'http://www.mozilla.org/newlayout/xml/parsererror.xml']);

/**
 * An OOXML package opened for reading and editing in place. Entries nobody replaced are written
 * back by `save` exactly as they were stored; only replaced, added and removed parts change, plus
 * `[Content_Types].xml` and .rels parts where an edit needs them. The package keeps views into
 * the opened bytes, so the caller must not modify them afterwards.
 */
export class OoxmlPackage {
  /** Stored names in archive order, original entries first, then added ones. */
  private readonly order: string[];
  private readonly stored: Map<string, ZipEntry>;
  private readonly edited = new Map<string, Uint8Array>();
  private readonly removed = new Set<string>();
  /** Every part removed since opening, stored or added, for dropping relationships that point at it. */
  private readonly gone = new Set<string>();
  private readonly relationshipsCache = new Map<string, readonly RelationshipEntry[]>();
  private byLowerCase = new Map<string, string>();
  private relationshipEdits: Promise<unknown> = Promise.resolve();
  private contentTypes: ContentTypes;

  private constructor(
    private readonly archive: ZipArchive,
    private readonly contentTypesName: string,
    contentTypes: ContentTypes,
  ) {
    this.order = archive.entries.map((entry) => entry.name);
    this.stored = new Map(archive.entries.map((entry) => [entry.name, entry]));
    this.contentTypes = contentTypes;
    this.index();
  }

  static async open(bytes: Uint8Array): Promise<OoxmlPackage> {
    const archive = readZip(bytes);
    const entry = archive.entries.find((candidate) => candidate.name.toLowerCase() === CONTENT_TYPES_PATH.toLowerCase());
    if (!entry) throw new PackageError('wrong-kind', `a ZIP archive without ${CONTENT_TYPES_PATH}`);
    const contentTypes = new ContentTypes(decodeText(await unpackEntry(entry)));
    return new OoxmlPackage(archive, entry.name, contentTypes);
  }

  /** Every part, in archive order (folder entries left out). */
  get paths(): readonly string[] {
    return this.order.filter((name) => this.isPresent(name) && !name.endsWith('/'));
  }

  has(path: string): boolean {
    return this.find(path) !== undefined;
  }

  async bytes(path: string): Promise<Uint8Array> {
    const name = this.find(path) ?? damaged(`missing part ${path}`);
    return this.edited.get(name) ?? unpackEntry(this.stored.get(name)!);
  }

  async text(path: string): Promise<string> {
    return decodeText(await this.bytes(path));
  }

  async xml(path: string): Promise<Document> {
    const text = await this.text(path);
    // Office refuses DTDs in its parts; refusing them here keeps entity expansion out of the parser.
    if (declaresDtd(text)) damaged(`${path} declares a DTD`);
    const document = new DOMParser().parseFromString(text, 'application/xml');
    const failure = [...document.getElementsByTagName('parsererror')].find((element) =>
      PARSE_ERROR_NAMESPACES.has(element.namespaceURI ?? ''),
    );
    if (failure) damaged(`${path} is not well-formed XML: ${failure.textContent?.trim().slice(0, 300) ?? ''}`);
    return document;
  }

  /** The part's content type: its Override, else the Default for its extension. */
  contentType(path: string): string | undefined {
    return this.contentTypes.typeOf(this.find(path) ?? path);
  }

  async mainDocumentPath(): Promise<string | undefined> {
    const relationships = await this.relationships('');
    return relationships.find((relationship) => OFFICE_DOCUMENT.test(relationship.type) && relationship.path)?.path;
  }

  relsPathOf(partPath: string): string {
    return relsPathOf(partPath);
  }

  /** The relationships of a part ('' for the package's own); none when it has no .rels part. */
  async relationships(sourcePath: string): Promise<Relationship[]> {
    const relsName = this.find(relsPathOf(sourcePath));
    if (relsName === undefined) return [];
    let entries = this.relationshipsCache.get(relsName);
    if (!entries) {
      entries = parseRelationships(await this.text(relsName));
      this.relationshipsCache.set(relsName, entries);
    }
    return entries.map((entry) => {
      if (entry.external) return { id: entry.id, type: entry.type, target: entry.target, targetMode: 'External' as const };
      const resolved = resolveTarget(sourcePath, entry.target);
      const path = resolved === undefined ? undefined : (this.find(resolved) ?? resolved);
      return path === undefined ? { id: entry.id, type: entry.type, target: entry.target } : { id: entry.id, type: entry.type, target: entry.target, path };
    });
  }

  async relatedPath(sourcePath: string, id: string): Promise<string | undefined> {
    return (await this.relationships(sourcePath)).find((relationship) => relationship.id === id)?.path;
  }

  /** New contents for an existing part. */
  replace(path: string, content: Uint8Array | string): void {
    const name = this.find(path);
    if (name === undefined) throw new Error(`no part ${path} to replace`);
    this.put(name, content);
  }

  /** A new part (or new contents and type for an existing one), declared in `[Content_Types].xml`. */
  add(path: string, content: Uint8Array | string, contentType: string): void {
    const name = this.find(path) ?? normalizePartPath(path);
    if (name === '' || name.endsWith('/')) throw new Error(`not a part name: ${path}`);
    if (!this.isPresent(name)) {
      this.removed.delete(name);
      if (!this.order.includes(name)) this.order.push(name);
    }
    this.put(name, content);
    this.index();
    this.setContentTypes(this.contentTypes.withType(name, contentType));
  }

  /** Adds a relationship from `sourcePath` ('' for the package) and returns its new id. */
  async addRelationship(sourcePath: string, type: string, target: string, external = false): Promise<string> {
    // One at a time: two calls in flight would otherwise both read the same .rels text and hand out one id twice.
    const added = this.relationshipEdits.then(() => this.appendRelationship(sourcePath, type, target, external));
    this.relationshipEdits = added.catch(() => undefined);
    return added;
  }

  private async appendRelationship(sourcePath: string, type: string, target: string, external: boolean): Promise<string> {
    const relsPath = relsPathOf(sourcePath);
    const relsName = this.find(relsPath);
    const text = relsName === undefined ? undefined : await this.text(relsName);
    const entries = text === undefined ? [] : parseRelationships(text);
    const id = nextRelationshipId(entries);
    const updated = withRelationship(text, { id, type, target, external });
    if (relsName === undefined) this.add(relsPath, updated, RELATIONSHIPS_TYPE);
    else this.replace(relsName, updated);
    return id;
  }

  /** Drops a part together with its Override and its own relationships part. */
  remove(path: string): void {
    const name = this.find(path);
    if (name === undefined) return;
    if (name === this.contentTypesName) throw new Error(`${CONTENT_TYPES_PATH} cannot be removed`);
    this.edited.delete(name);
    this.relationshipsCache.delete(name);
    this.gone.add(name);
    if (this.stored.has(name)) this.removed.add(name);
    else this.order.splice(this.order.indexOf(name), 1);
    this.index();
    this.setContentTypes(this.contentTypes.withoutOverride(name));
    const rels = this.find(relsPathOf(name));
    if (rels !== undefined) this.remove(rels);
  }

  /** Whether saving writes this part differently from how it was opened (removed parts count). */
  isChanged(path: string): boolean {
    const name = this.find(path) ?? normalizePartPath(path);
    return this.edited.has(name) || this.removed.has(name);
  }

  /**
   * The package as bytes. Relationships that still point at removed parts are dropped first
   * (Word reports a package with such a relationship as damaged).
   */
  async save(options: { modified?: Date } = {}): Promise<Uint8Array> {
    await this.dropRelationshipsToRemovedParts();
    const items: ZipItem[] = [];
    for (const name of this.order) {
      if (!this.isPresent(name)) continue;
      const data = this.edited.get(name);
      const entry = this.stored.get(name);
      if (data === undefined) items.push({ kept: entry! });
      else items.push(entry ? { name, data, replacing: entry } : { name, data });
    }
    return writeZip(items, { comment: this.archive.comment, modified: options.modified });
  }

  private async dropRelationshipsToRemovedParts(): Promise<void> {
    const gone = new Set([...this.gone].filter((name) => !this.isPresent(name)).map((name) => name.toLowerCase()));
    if (gone.size === 0) return;
    for (const relsName of this.paths) {
      const source = sourceOfRelsPath(relsName);
      if (source === undefined) continue;
      const dangling = (await this.relationships(source)).filter((r) => r.path !== undefined && gone.has(r.path.toLowerCase()));
      if (dangling.length === 0) continue;
      this.replace(relsName, withoutRelationships(await this.text(relsName), new Set(dangling.map((r) => r.id))));
    }
  }

  private put(name: string, content: Uint8Array | string): void {
    const data = typeof content === 'string' ? new TextEncoder().encode(content) : content;
    this.edited.set(name, data);
    this.relationshipsCache.delete(name);
    if (name === this.contentTypesName) this.contentTypes = new ContentTypes(decodeText(data));
  }

  private setContentTypes(text: string): void {
    if (text !== this.contentTypes.text) this.put(this.contentTypesName, text);
  }

  private isPresent(name: string): boolean {
    return this.stored.has(name) ? !this.removed.has(name) : this.edited.has(name);
  }

  private index(): void {
    const byLowerCase = new Map<string, string>();
    for (const name of this.order) {
      if (!this.isPresent(name)) continue;
      const key = name.toLowerCase();
      if (!byLowerCase.has(key)) byLowerCase.set(key, name);
    }
    this.byLowerCase = byLowerCase;
  }

  /** The stored name for a path: exact first, then without regard to case as Office does. */
  private find(path: string): string | undefined {
    const name = normalizePartPath(path);
    if (this.isPresent(name)) return name;
    return this.byLowerCase.get(name.toLowerCase());
  }
}

/** Whether a DOCTYPE comes before the root element (past the XML declaration, comments and PIs). */
function declaresDtd(text: string): boolean {
  let at = 0;
  for (;;) {
    while (at < text.length && text.charCodeAt(at) <= 0x20) at++;
    const terminator = text.startsWith('<?', at) ? '?>' : text.startsWith('<!--', at) ? '-->' : undefined;
    if (terminator === undefined) return text.startsWith('<!DOCTYPE', at);
    const end = text.indexOf(terminator, at + 2);
    if (end < 0) return false;
    at = end + terminator.length;
  }
}

const utf8 = new TextDecoder('utf-8');

/** XML parts are UTF-8 or, with a byte-order mark, UTF-16; the mark is dropped. */
function decodeText(bytes: Uint8Array): string {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return new TextDecoder('utf-16le').decode(bytes.subarray(2));
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return new TextDecoder('utf-16be').decode(bytes.subarray(2));
  const text = utf8.decode(bytes);
  return text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
}
