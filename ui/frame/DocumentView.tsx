import { VIEWERS } from '../viewers';
import type { Tab } from './tabs';

declare global {
  interface Window {
    /** Test hook: end-to-end tests set it to an extension whose view must fail while drawing. */
    __QL_FAIL_VIEW_FOR_EXT__?: string;
  }
}

export function DocumentView({ tab }: { tab: Tab }) {
  const { ext } = tab.file;
  if (window.__QL_FAIL_VIEW_FOR_EXT__ !== undefined && window.__QL_FAIL_VIEW_FOR_EXT__ === ext) {
    throw new Error(`测试：视图绘制失败（.${ext}）`);
  }
  const Viewer = VIEWERS[ext];
  if (Viewer) return <Viewer file={tab.file} />;
  return <div style={{ padding: 24 }}>{`不支持的文件格式：.${ext}`}</div>;
}
