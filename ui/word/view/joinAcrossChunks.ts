const isChunk = (element: Element | null | undefined): element is HTMLElement => !!element?.classList.contains('ql-word-chunk');

function join(into: Element, from: Element, selection: Selection): void {
  // An empty line's placeholder break goes; the caret lands where the two texts meet.
  if (into.lastChild?.nodeName === 'BR') into.lastChild.remove();
  const at = into.childNodes.length;
  while (from.firstChild) into.append(from.firstChild);
  from.remove();
  if (!into.firstChild) into.append(into.ownerDocument.createElement('br'));
  selection.collapse(into, Math.min(at, into.childNodes.length));
}

/**
 * Backspace at the very start of an editing host's first paragraph, or Delete at the very end of
 * its last, joins the paragraph with its neighbour in the next host, as it would within one host.
 * Returns true when it did (the caller then stops the key).
 */
export function joinAcrossChunks(key: string, selection: Selection | null): boolean {
  if ((key !== 'Backspace' && key !== 'Delete') || !selection?.isCollapsed || selection.rangeCount === 0) return false;
  const range = selection.getRangeAt(0);
  const start = range.startContainer;
  const p = (start.nodeType === 1 ? (start as Element) : start.parentElement)?.closest('p');
  const chunk = p?.parentElement;
  if (!p || !isChunk(chunk)) return false;
  const probe = p.ownerDocument.createRange();
  if (key === 'Backspace') {
    if (p !== chunk.firstElementChild) return false;
    probe.setStart(p, 0);
    probe.setEnd(range.startContainer, range.startOffset);
    if (probe.toString() !== '' || probe.cloneContents().querySelector('[contenteditable="false"]')) return false;
    let before = chunk.previousElementSibling;
    while (isChunk(before) && !before.lastElementChild) before = before.previousElementSibling;
    const target = isChunk(before) ? before.lastElementChild : null;
    if (target?.localName !== 'p') return false;
    join(target, p, selection);
    return true;
  }
  if (p !== chunk.lastElementChild) return false;
  probe.setStart(range.startContainer, range.startOffset);
  probe.setEnd(p, p.childNodes.length);
  if (probe.toString() !== '' || probe.cloneContents().querySelector('[contenteditable="false"]')) return false;
  let after = chunk.nextElementSibling;
  while (isChunk(after) && !after.firstElementChild) after = after.nextElementSibling;
  const next = isChunk(after) ? after.firstElementChild : null;
  if (next?.localName !== 'p') return false;
  join(p, next, selection);
  return true;
}
