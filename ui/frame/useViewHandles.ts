import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { Tab } from './tabs';
import type { ViewerHandle } from './viewerProps';

export interface ViewHandles {
  /** The latest handle each open tab's view reported. */
  readonly handles: ReadonlyMap<string, ViewerHandle>;
  /** Tabs whose views hold unsaved edits. */
  readonly edited: ReadonlySet<string>;
  /** The latest handle of a tab, read at call time (for commands that run later). */
  readonly handle: (id: string) => ViewerHandle | undefined;
  /** The one stable reporter per tab that its view calls with each new handle. */
  readonly reporterFor: (id: string) => (handle: ViewerHandle) => void;
}

const sameHandle = (a: ViewerHandle | undefined, b: ViewerHandle) =>
  !!a && a.dirty === b.dirty && a.save === b.save && a.find === b.find && a.print === b.print;

/** The handles the open tabs' views report; a closed tab's handle is dropped with it. */
export function useViewHandles(tabs: readonly Tab[]): ViewHandles {
  const [handles, setHandles] = useState<ReadonlyMap<string, ViewerHandle>>(() => new Map());
  const latest = useRef(handles);
  const reporters = useRef(new Map<string, (handle: ViewerHandle) => void>());

  const reporterFor = useCallback((id: string) => {
    let report = reporters.current.get(id);
    if (!report) {
      report = (handle: ViewerHandle) => {
        // Reported by a view that is already gone: nothing to keep.
        if (!reporters.current.has(id) || sameHandle(latest.current.get(id), handle)) return;
        const next = new Map(latest.current);
        next.set(id, handle);
        latest.current = next;
        setHandles(next);
      };
      reporters.current.set(id, report);
    }
    return report;
  }, []);

  useEffect(() => {
    const open = new Set(tabs.map((t) => t.id));
    for (const id of [...reporters.current.keys()]) if (!open.has(id)) reporters.current.delete(id);
    if ([...latest.current.keys()].every((id) => open.has(id))) return;
    const next = new Map([...latest.current].filter(([id]) => open.has(id)));
    latest.current = next;
    setHandles(next);
  }, [tabs]);

  const handle = useCallback((id: string) => latest.current.get(id), []);
  const edited = useMemo(() => new Set([...handles].filter(([, h]) => h.dirty).map(([id]) => id)), [handles]);
  return { handles, edited, handle, reporterFor };
}
