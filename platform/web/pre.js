// Runs before the game's main(): mounts the save folder from IndexedDB and holds the start
// until its files are read, so Game.ini is there when the settings are loaded.
//
// Game.ini is then stored by Module.storeSettings after every write of the game's, and again
// when the page is hidden or goes away. Another tab of the game may have stored its own
// Game.ini meanwhile, so each store reads the stored file again in the same IndexedDB
// transaction that writes it: the settings this page changed win, the others are kept as
// stored, and the best score is the higher of the two.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('lumivesk-save');
  FS.syncfs(true, function (error) {
    if (error) console.warn('Lumivesk: stored settings could not be read: ' + error);
    Module['settingsKnown'] = lumiveskReadSettings();
    // Copies a page could not finish storing before it went (see below) are taken in now.
    const journal = lumiveskJournalTake();
    if (journal.length > 0) {
      let text = Module['settingsKnown'];
      for (const entry of journal) {
        text = text === null ? entry.text : lumiveskMergeSettings(entry.text, text, entry.known);
      }
      if (text !== Module['settingsKnown']) {
        FS.writeFile(lumiveskSettingsPath, text);
        Module['storeSettings']();
      }
    }
    if (Module['settingsRead']) Module['settingsRead'](lumiveskReadSettings());
    removeRunDependency('lumivesk-save');
  });
});

// An IndexedDB store takes a moment and is lost when the page goes first (a reload right
// after the game ends). Each copy handed to IndexedDB is therefore noted at once in
// localStorage, which keeps what is written immediately, under a name of this page's own;
// the note goes once the store is done, and the next start takes in what is left.
var lumiveskJournalKey = 'lumivesk-unstored-' + Date.now().toString(36) + '-' +
                         Math.random().toString(36).slice(2);

function lumiveskJournalWrite(text) {
  try {
    localStorage.setItem(lumiveskJournalKey,
                         JSON.stringify({ 'text': text, 'known': Module['settingsKnown'] }));
  } catch (e) {
    // No localStorage (or it is full): IndexedDB alone keeps the settings.
  }
}

function lumiveskJournalDone(text) {
  try {
    const entry = JSON.parse(localStorage.getItem(lumiveskJournalKey) || 'null');
    if (entry && entry['text'] === text) localStorage.removeItem(lumiveskJournalKey);
  } catch (e) {
  }
}

function lumiveskJournalTake() {
  const entries = [];
  try {
    for (let i = localStorage.length - 1; i >= 0; --i) {
      const key = localStorage.key(i);
      if (!key || !key.startsWith('lumivesk-unstored-')) continue;
      try {
        const entry = JSON.parse(localStorage.getItem(key));
        if (entry && typeof entry['text'] === 'string') {
          entries.push({ text: entry['text'], known: entry['known'] || null });
        }
      } catch (e) {
      }
      localStorage.removeItem(key);
    }
  } catch (e) {
  }
  return entries;
}

var lumiveskSettingsPath = '/save/Game.ini';
var lumiveskStoreQueue = Promise.resolve();

// Game.ini as text, or null when there is none.
function lumiveskReadSettings() {
  try {
    return FS.readFile(lumiveskSettingsPath, { encoding: 'utf8' });
  } catch (e) {
    return null;
  }
}

function lumiveskDecode(bytes) {
  return bytes ? new TextDecoder().decode(bytes) : null;
}

// "section\nkey" (lower case, as the game matches them) -> value; the names as written are
// in the map's `names` ("section\nkey" -> [section, key]).
function lumiveskParseIni(text) {
  const values = new Map();
  values.names = new Map();
  let section = '';
  let sectionName = '';
  for (const line of (text || '').split(/\r?\n/)) {
    const header = /^\s*\[([^\]]*)\]/.exec(line);
    if (header) {
      sectionName = header[1].trim();
      section = sectionName.toLowerCase();
      continue;
    }
    const entry = /^\s*([^=;#\s][^=]*?)\s*=(.*)$/.exec(line);
    if (entry) {
      const id = section + '\n' + entry[1].toLowerCase();
      values.set(id, entry[2].trim());
      values.names.set(id, [sectionName, entry[1]]);
    }
  }
  return values;
}

// The file this page holds (`local`) merged with the one stored (`stored`), given the file
// as this page last read or stored it (`known`): a value this page has not changed since
// takes the stored one, the best score is the higher one, and a setting only the stored
// file has is added to its section.
function lumiveskMergeSettings(local, stored, known) {
  if (stored === null || stored === local) return local;
  // A file that is not plain text (the game reads UTF-16 too) is stored as it stands.
  if (/\0/.test(local) || /\0/.test(stored)) return local;
  const mine = lumiveskParseIni(local);
  const theirs = lumiveskParseIni(stored);
  const before = lumiveskParseIni(known);
  const newline = /\r\n/.test(local) ? '\r\n' : '\n';
  const lines = local.split(/\r?\n/);
  const out = [];
  const lastLineOf = new Map();  // section -> index in out of its last entry or header
  let section = '';
  for (const line of lines) {
    const header = /^\s*\[([^\]]*)\]/.exec(line);
    const entry = header ? null : /^(\s*)([^=;#\s][^=]*?)(\s*)=(.*)$/.exec(line);
    if (header) {
      section = header[1].trim().toLowerCase();
    } else if (entry) {
      const id = section + '\n' + entry[2].toLowerCase();
      let value = mine.get(id);
      if (theirs.has(id)) {
        if (id === 'game\nhighscore') {
          const a = parseInt(value, 10), b = parseInt(theirs.get(id), 10);
          if (isFinite(b) && !(a >= b)) value = String(b);
        } else if (mine.get(id) === before.get(id)) {
          value = theirs.get(id);
        }
      }
      out.push(entry[1] + entry[2] + entry[3] + '=' + value);
      lastLineOf.set(section, out.length - 1);
      continue;
    }
    out.push(line);
    if (header) lastLineOf.set(section, out.length - 1);
  }
  // Settings only the stored file has, in their section (or a new one at the end).
  const added = [];
  // (Written without destructuring, which the build's JavaScript optimizer cannot read.)
  for (const id of Array.from(theirs.keys())) {
    if (mine.has(id) || before.has(id)) continue;
    const value = theirs.get(id);
    const part = id.split('\n')[0];
    const sectionName = theirs.names.get(id)[0];
    const key = theirs.names.get(id)[1];
    if (lastLineOf.has(part)) {
      const at = lastLineOf.get(part) + 1;
      out.splice(at, 0, key + '=' + value);
      for (const name of Array.from(lastLineOf.keys())) {
        if (lastLineOf.get(name) >= at) lastLineOf.set(name, lastLineOf.get(name) + 1);
      }
      lastLineOf.set(part, at);
    } else {
      added.push('[' + sectionName + ']', key + '=' + value);
      lastLineOf.set(part, Infinity);
    }
  }
  while (out.length > 0 && out[out.length - 1] === '' && added.length > 0) out.pop();
  return out.concat(added).join(newline) + (added.length > 0 ? newline : '');
}

// One store of Game.ini: the stored file is read, merged and written in one transaction, so
// two tabs storing at once cannot undo each other. Resolves once the transaction is done.
function lumiveskStoreOnce() {
  return new Promise(function (resolve) {
    if (typeof IDBFS === 'undefined' || !IDBFS.getDB) return resolve();
    IDBFS.getDB('/save', function (error, db) {
      if (error) {
        console.warn('Lumivesk: settings could not be stored: ' + error);
        return resolve();
      }
      let merged = null;
      let storedFrom = null;  // this page's file as this store found it
      let transaction;
      try {
        transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (e) {
        console.warn('Lumivesk: settings could not be stored: ' + e);
        return resolve();
      }
      const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      const request = store.get(lumiveskSettingsPath);
      request.onsuccess = function () {
        try {
          const local = lumiveskReadSettings();
          if (local === null) return;
          storedFrom = local;
          const stored = request.result ? lumiveskDecode(request.result['contents']) : null;
          merged = lumiveskMergeSettings(local, stored, Module['settingsKnown']);
          if (merged !== local) FS.writeFile(lumiveskSettingsPath, merged);
          const stat = FS.stat(lumiveskSettingsPath);
          store.put({ 'timestamp': stat.mtime, 'mode': stat.mode,
                      'contents': FS.readFile(lumiveskSettingsPath) }, lumiveskSettingsPath);
        } catch (e) {
          merged = null;
          transaction.abort();  // reported by onabort, which ends this store
        }
      };
      transaction.oncomplete = function () {
        if (merged !== null) {
          Module['settingsKnown'] = merged;
          lumiveskJournalDone(storedFrom);
        }
        resolve();
      };
      transaction.onerror = transaction.onabort = function () {
        console.warn('Lumivesk: settings could not be stored: ' + transaction.error);
        resolve();
      };
    });
  });
}

// Stores Game.ini after the stores already asked for. Module.savesInFlight counts the stores
// not yet finished.
Module['storeSettings'] = function () {
  const local = lumiveskReadSettings();
  if (local !== null) lumiveskJournalWrite(local);
  Module['savesInFlight'] = (Module['savesInFlight'] || 0) + 1;
  lumiveskStoreQueue = lumiveskStoreQueue.then(lumiveskStoreOnce).then(function () {
    Module['savesInFlight'] -= 1;
  });
  return lumiveskStoreQueue;
};

// Before the page can go: whatever is not stored yet is stored now.
Module['flushSettings'] = function () {
  if (typeof FS === 'undefined' || !('settingsKnown' in Module)) return;
  const local = lumiveskReadSettings();
  if (local !== null && local !== Module['settingsKnown']) Module['storeSettings']();
};

// Shown again: what another tab stored meanwhile is read into this page's file, so the next
// write of the game's starts from it (this page's own unstored changes are kept).
Module['refreshSettings'] = function () {
  if (typeof IDBFS === 'undefined' || !IDBFS.getDB || !('settingsKnown' in Module)) return;
  IDBFS.getDB('/save', function (error, db) {
    if (error) return;
    const request = db.transaction([IDBFS.DB_STORE_NAME], 'readonly')
                      .objectStore(IDBFS.DB_STORE_NAME).get(lumiveskSettingsPath);
    request.onsuccess = function () {
      const local = lumiveskReadSettings();
      const stored = request.result ? lumiveskDecode(request.result['contents']) : null;
      if (local === null || stored === null || local !== Module['settingsKnown']) return;
      const merged = lumiveskMergeSettings(local, stored, local);
      if (merged !== local) FS.writeFile(lumiveskSettingsPath, merged);
      Module['settingsKnown'] = merged;
    };
  });
};

// The instrument patches (most of the download) come after the title: the page starts as soon
// as the pictures, sounds and font are there, and the music is heard once the patches are in.
// Until then, or for good when they cannot be fetched, the game plays on with silent music.
// patches.data (made by scripts/web_pack.py) holds a little-endian 32-bit length, that many
// bytes of JSON, [[path, size], ...], and the files' bytes one after another.
var lumiveskPatchesAsked = false;
Module['fetchPatches'] = function () {
  if (lumiveskPatchesAsked) return;
  lumiveskPatchesAsked = true;
  fetch('patches.data').then(function (response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    return response.arrayBuffer();
  }).then(function (buffer) {
    const bytes = new Uint8Array(buffer);
    if (bytes.length < 4) throw new Error('the file is cut short');
    const length = new DataView(buffer).getUint32(0, true);
    if (length > bytes.length - 4) throw new Error('the file is cut short');
    const index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + length)));
    let at = 4 + length;
    const files = [];
    for (const entry of index) {
      const name = entry[0];
      const size = entry[1];
      if (!/^timidity\/[A-Za-z0-9_.-]+$/.test(name) || !(size >= 0) || size > bytes.length - at) {
        throw new Error('a broken entry: ' + JSON.stringify(entry));
      }
      files.push({ name: name, data: bytes.subarray(at, at + size) });
      at += size;
    }
    if (at !== bytes.length) throw new Error('the file is longer than its index');
    // All checked before anything is written: the game never sees half of the patches.
    FS.mkdirTree('/timidity');
    for (const file of files) FS.writeFile('/' + file.name, file.data);
    Module['_lumivesk_patches_arrived']();
  }).catch(function (error) {
    console.warn('Lumivesk: the music stays silent: the instrument patches could not be ' +
                 'loaded: ' + error);
  });
};
