import { VIEWERS } from '../viewers';
import type { Tab } from './tabs';

export function DocumentView({ tab }: { tab: Tab }) {
  const { ext } = tab.file;
  const Viewer = VIEWERS[ext];
  if (Viewer) return <Viewer file={tab.file} />;
  return <div style={{ padding: 24 }}>{`不支持的文件格式：.${ext}`}</div>;
}
