// Spelled out rather than String.prototype.trim so that the set never drifts with the engine.
const EDGE_SPACE =
  /^[\u0009-\u000D\u0020\u00A0\u1680\u2000-\u200A\u2028\u2029\u202F\u205F\u3000\uFEFF]+|[\u0009-\u000D\u0020\u00A0\u1680\u2000-\u200A\u2028\u2029\u202F\u205F\u3000\uFEFF]+$/g;

/** Removes leading and trailing white space. */
export function trimText(text: string): string {
  return text.replace(EDGE_SPACE, '');
}
