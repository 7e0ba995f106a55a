import type * as ViewerModules from '../viewerModules';

// The viewers' script, as the page addresses it; the build writes the name in.
declare const __QL_VIEWER_SCRIPT__: string;

let loading: Promise<typeof ViewerModules> | undefined;

/** Loads the viewers' script once; a failed load is tried again on the next call. */
export function viewerModules(): Promise<typeof ViewerModules> {
  loading ??= (import(/* @vite-ignore */ __QL_VIEWER_SCRIPT__) as Promise<typeof ViewerModules>).catch((error: unknown) => {
    loading = undefined;
    throw error;
  });
  return loading;
}
