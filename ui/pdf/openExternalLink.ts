import { hostPresent, openExternalLink as askHostToOpen } from '../frame/host';
import { showNotice } from '../frame/notices';

/**
 * Opens an external link's address in the desktop's browser. The user has already confirmed it.
 * Inside the host, the host opens it (it refuses new windows of the page and any address that is
 * not http, https or mailto); in a plain browser a new tab does.
 */
export async function openExternalLink(url: string): Promise<void> {
  if (await askHostToOpen(url)) return;
  if (!hostPresent()) window.open(url, '_blank', 'noopener');
  else showNotice(`无法打开此链接：${url}`, { tone: 'error' });
}
