import { FolderOpen, Moon, Printer, Save, Sun } from 'lucide-react';
import { requestPrint } from './print/requestPrint';

interface Props {
  onOpen: () => void;
  /** Saves the active tab exactly as its own save button does. */
  onSave: () => void;
  canSave: boolean;
  theme: string;
  onToggleTheme: () => void;
}

export function TopBar({ onOpen, onSave, canSave, theme, onToggleTheme }: Props) {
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
      <button className="btn" title="打开 (Ctrl+O)" onClick={onOpen}>
        <FolderOpen size={16} /> 打开
      </button>
      <button className="icon-btn" title="保存 (Ctrl+S)" aria-label="保存" disabled={!canSave} onClick={onSave}>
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
