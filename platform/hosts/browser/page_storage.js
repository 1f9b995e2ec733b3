// The program's directory in the browser's storage: IndexedDB, through
// Emscripten's IDBFS. Writing it back either succeeds or says why not, and
// a write that failed leaves the directory as it was last kept, so that
// what the tab shows is what a reload brings back.
// Emscripten puts this file in front of the module's code, before page.js.
var PCSTORAGE = (function () {
  const storage = {};

  // IDBFS ends its write-back only when the transaction completes: one the
  // browser aborts (a full storage quota) never calls back, and a request
  // that failed inside one that then completed counts as written. Both are
  // reported here as the error they are.
  function reportFailures(reconcile) {
    return (source, destination, callback) => {
      const db = source.type === 'remote' ? source.db : destination.db;
      let failure = null, called = false;
      const finish = (error) => {
        if (called) return;
        called = true;
        callback(error || failure);
      };
      db.transaction = function () {
        const transaction = IDBDatabase.prototype.transaction.apply(this, arguments);
        transaction.addEventListener('error', (event) => {
          failure = failure || (event.target && event.target.error) || new Error('a file could not be written');
        });
        transaction.addEventListener('abort', () =>
          finish(transaction.error || failure || new Error('the browser abandoned the write')));
        return transaction;
      };
      try {
        reconcile(source, destination, finish);
      } finally {
        delete db.transaction;
      }
    };
  }
  let guarded = false;
  function syncfs(populate) {
    if (!guarded) {
      IDBFS.reconcile = reportFailures(IDBFS.reconcile);
      guarded = true;
    }
    return new Promise((resolve) => FS.syncfs(populate, (error) => resolve(error || null)));
  }

  // Writes the directory back; resolves to null, or to the error.
  storage.persist = () => syncfs(false);
  // Reads the directory back as it was last kept: at the start, and after a
  // failed write-back, when what it had changed in the tab goes and what was
  // kept before it stays.
  storage.load = () => syncfs(true);

  storage.isFull = (error) => Boolean(error) && (error.name === 'QuotaExceededError' ||
                                                 /quota/i.test(String(error.message || error)));

  // The notice above the canvas; a file that was not kept can still be
  // downloaded from it (offer: its name and what downloads it).
  const $ = (id) => document.getElementById(id);
  let offered = null;
  storage.tell = (error, text, offer) => {
    if (!$('storage')) return;
    $('storage-text').textContent = (storage.isFull(error) ? 'The browser\'s storage for this site is full: '
                                                           : `The browser's storage failed (${error}): `) + text;
    offered = offer || null;
    $('storage-download').hidden = !offered;
    if (offered) $('storage-download').textContent = 'download ' + offered.name;
    $('storage').hidden = false;
  };
  if ($('storage')) {
    $('storage-download').addEventListener('click', () => { if (offered) offered.download(); });
    $('storage-close').addEventListener('click', () => { $('storage').hidden = true; });
  }
  return storage;
})();
