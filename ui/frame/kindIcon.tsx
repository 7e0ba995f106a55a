import { FileSpreadsheet, FileText, FileType, Presentation, type LucideIcon } from 'lucide-react';

interface Kind {
  icon: LucideIcon;
  color?: string;
}

export function kindOf(ext: string): Kind {
  switch (ext) {
    case 'pdf':
      return { icon: FileType, color: 'var(--destructive)' };
    case 'doc':
    case 'docx':
      return { icon: FileText, color: 'var(--primary)' };
    case 'xls':
    case 'xlsx':
      return { icon: FileSpreadsheet, color: 'var(--success)' };
    case 'ppt':
    case 'pptx':
      return { icon: Presentation, color: 'var(--warning)' };
    default:
      return { icon: FileText };
  }
}

/** The file-kind picture: coloured in the recent list, plain in a tab. */
export function KindIcon({ ext, size, coloured }: { ext: string; size: number; coloured: boolean }) {
  const { icon: Icon, color } = kindOf(ext);
  return <Icon size={size} color={coloured && color ? color : 'currentColor'} style={{ flexShrink: 0 }} />;
}
