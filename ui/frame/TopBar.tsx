import { FolderOpen, Moon, Printer, Save, Sun } from 'lucide-react';
import { requestPrint } from './print/requestPrint';

export const SAVE_HINT = '请在文档视图中使用「保存 / 另存为」';

interface Props {
  onOpen: () => void;
  theme: string;
  onToggleTheme: () => void;
}

export function TopBar({ onOpen, theme, onToggleTheme }: Props) {
  const light = theme === 'light';
  return (
    <header
      style={{
        height: 48,
        display: 'flex',
        alignItems: 'center',
        gap: 8,
        padding: '0 12px',
        background: 'var(--card)',
        borderBottom: '1px solid var(--border)',
        flexShrink: 0,
      }}
    >
      <div style={{ flex: 1 }} />
      <button className="btn" onClick={onOpen}>
        <FolderOpen size={16} /> 打开
      </button>
      <button className="icon-btn" title="保存" onClick={() => window.alert(SAVE_HINT)}>
        <Save size={18} />
      </button>
      <button className="icon-btn" title="打印 (Ctrl+P)" onClick={() => void requestPrint()}>
        <Printer size={18} />
      </button>
      <div className="separator" />
      <button className="icon-btn" title={light ? '切换深色' : '切换浅色'} onClick={onToggleTheme}>
        {light ? <Moon size={18} /> : <Sun size={18} />}
      </button>
    </header>
  );
}
