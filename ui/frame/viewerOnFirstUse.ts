import { createElement, useEffect, useState, type ComponentType } from 'react';

/**
 * A component whose module is evaluated the first time it is shown, so start-up pays only for the
 * frame. Not React.lazy: a Suspense boundary holds revealed content back for up to 300 ms after
 * its fallback, which would delay the first document of each kind.
 */
export function viewerOnFirstUse<P extends object>(load: () => Promise<ComponentType<P>>): ComponentType<P> {
  let loaded: ComponentType<P> | undefined;
  let loading: Promise<ComponentType<P>> | undefined;

  return function ViewerOnFirstUse(props: P) {
    const [viewer, setViewer] = useState<ComponentType<P> | undefined>(() => loaded);
    const [failure, setFailure] = useState<unknown>();
    useEffect(() => {
      if (viewer) return;
      let current = true;
      loading ??= load().then((component) => (loaded = component));
      loading.then(
        (component) => current && setViewer(() => component),
        (error: unknown) => {
          loading = undefined; // a retry loads again
          if (current) setFailure(() => error);
        },
      );
      return () => {
        current = false;
      };
    }, [viewer]);
    // A module that cannot be loaded is the view failing: the error boundary shows it.
    if (failure !== undefined) throw failure;
    return viewer ? createElement(viewer, props) : null;
  };
}
