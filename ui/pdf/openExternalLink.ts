/**
 * Opens an external link's address in the desktop's browser. The user has already confirmed it.
 * The one place that leaves the page for the outside world: point it at the host's service.
 */
export function openExternalLink(url: string): void {
  window.open(url, '_blank', 'noopener');
}
