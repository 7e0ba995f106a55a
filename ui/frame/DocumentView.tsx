import { memo } from 'react';
import { VIEWERS } from '../viewers';
import type { Tab } from './tabs';
import type { ViewerHandle } from './viewerProps';

interface Props {
  tab: Tab;
  active: boolean;
  onHandle: (handle: ViewerHandle) => void;
}

/** The tab's viewer; drawn again only when its own props change, not whenever the frame is. */
export const DocumentView = memo(function DocumentView({ tab, active, onHandle }: Props) {
  const { ext } = tab.file;
  const Viewer = VIEWERS[ext];
  if (Viewer) return <Viewer file={tab.file} active={active} onHandle={onHandle} />;
  return <div style={{ padding: 24 }}>{`不支持的文件格式：.${ext}`}</div>;
});
