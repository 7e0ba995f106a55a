import { DAMAGED, PROTECTED, WRONG_KIND } from '../frame/failureText';

/** What went wrong, for callers that act on it (a viewer may try another reader on 'wrong-kind'). */
export type PackageFailure = 'damaged' | 'wrong-kind' | 'encrypted' | 'unsupported';

const USER_TEXT: Record<PackageFailure, string> = {
  damaged: DAMAGED,
  'wrong-kind': WRONG_KIND,
  encrypted: PROTECTED,
  unsupported: '文件使用了暂不支持的压缩格式',
};

/**
 * A package that cannot be read or written. The message is the sentence the user sees; the
 * technical reason (which record, which offset) stays in `detail` for the 详情 disclosure.
 */
export class PackageError extends Error {
  readonly kind: PackageFailure;
  readonly detail: string;

  constructor(kind: PackageFailure, detail: string) {
    super(USER_TEXT[kind]);
    this.name = 'PackageError';
    this.kind = kind;
    this.detail = detail;
  }
}

export function damaged(detail: string): never {
  throw new PackageError('damaged', detail);
}
