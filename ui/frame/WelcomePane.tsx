export function WelcomePane({ onOpen }: { onOpen: () => void }) {
  return (
    <div
      data-testid="welcome"
      style={{
        height: '100%',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 16,
        color: 'var(--muted-fg)',
      }}
    >
      <div style={{ fontSize: 18, fontWeight: 600, color: 'var(--fg)' }}>青岚办公 · 轻量全格式读改</div>
      <div style={{ fontSize: 13 }}>打开一个 Word / Excel / PPT / PDF，做轻量修改与批注</div>
      <button className="btn primary" onClick={onOpen}>
        打开文件
      </button>
      <div style={{ fontSize: 12, maxWidth: 420, textAlign: 'center', lineHeight: 1.8 }}>
        隐私优先：所有解析与编辑均在本地完成，无需登录、不上传云端。
      </div>
    </div>
  );
}
