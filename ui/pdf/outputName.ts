/** The download name of an annotated copy: the final ".pdf", in any case, becomes "_annotated.pdf". */
export function annotatedFileName(name: string): string {
  return name.replace(/\.pdf$/i, '') + '_annotated.pdf';
}
