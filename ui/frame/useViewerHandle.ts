import { useEffect } from 'react';
import type { ViewerHandle } from './viewerProps';

/** Reports the view's handle to the frame after each render in which one of its parts changed. */
export function useViewerHandle(onHandle: ((handle: ViewerHandle) => void) | undefined, handle: ViewerHandle): void {
  const { dirty, save, find, print, pagedPrint } = handle;
  useEffect(() => {
    onHandle?.({ dirty, save, find, print, pagedPrint });
  }, [onHandle, dirty, save, find, print, pagedPrint]);
}
