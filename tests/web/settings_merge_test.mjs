// The page's merge of Game.ini with what another tab stored (platform/web/pre.js), without a
// browser: the settings this page changed win, the others are kept as stored, the best score
// is the higher one, and settings only the stored file has are kept.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { sourceDir } from './browser.mjs';

const context = { Module: {} };
vm.createContext(context);
vm.runInContext(readFileSync(path.join(sourceDir, 'platform', 'web', 'pre.js'), 'utf8'), context);
const merge = (local, stored, known) => context.lumiveskMergeSettings(local, stored, known);

const ini = (lines) => lines.join('\r\n') + '\r\n';

test('the higher best score wins, whichever tab holds it', () => {
  const cases = [
    // [this page, stored, this page last knew, best score after]
    ['100', '1100', '0', '1100'],   // another tab scored higher meanwhile
    ['1100', '100', '0', '1100'],   // this page scored higher
    ['300', '300', '0', '300'],
    ['500', 'x', '0', '500'],       // a stored value that is no number
  ];
  for (const [mine, theirs, known, expected] of cases) {
    const merged = merge(ini(['[Game]', `HighScore=${mine}`]), ini(['[Game]', `HighScore=${theirs}`]),
                         ini(['[Game]', `HighScore=${known}`]));
    assert.equal(merged, ini(['[Game]', `HighScore=${expected}`]), `${mine} vs ${theirs}`);
  }
});

test('a setting this page changed wins; one it did not change is taken as stored', () => {
  const known = ini(['[Game]', 'HighScore=0', '[Sound]', 'SeVolume=255', 'BgmVolume=255']);
  const local = ini(['[Game]', 'HighScore=0', '[Sound]', 'SeVolume=192', 'BgmVolume=255']);
  const stored = ini(['[Game]', 'HighScore=700', '[Sound]', 'SeVolume=255', 'BgmVolume=64']);
  assert.equal(merge(local, stored, known),
               ini(['[Game]', 'HighScore=700', '[Sound]', 'SeVolume=192', 'BgmVolume=64']));
});

test('settings only the stored file has are kept, in their section or a new one', () => {
  const local = ini(['[Game]', 'HighScore=100']);
  const stored = ini(['[Game]', 'HighScore=0', 'Language=en', '[Sound]', 'SeVolume=128']);
  assert.equal(merge(local, stored, null),
               ini(['[Game]', 'HighScore=100', 'Language=en', '[Sound]', 'SeVolume=128']));
});

test('nothing stored, the same file, or a file that is not plain text: this page\'s file', () => {
  const local = ini(['[Game]', 'HighScore=100']);
  assert.equal(merge(local, null, null), local);
  assert.equal(merge(local, local, null), local);
  const utf16 = '\uFEFF[\0G\0a\0m\0e\0]\0';
  assert.equal(merge(utf16, local, null), utf16);
  assert.equal(merge(local, utf16, null), local);
});

// A page that went before IndexedDB had its copy left a note in localStorage; the next start
// merges every note left into the stored file and stores the result.
test('copies a page could not store before it went are taken in at the next start', () => {
  const notes = new Map();
  const localStorage = {
    get length() { return notes.size; },
    key: (i) => [...notes.keys()][i] ?? null,
    getItem: (key) => notes.get(key) ?? null,
    setItem: (key, value) => notes.set(key, String(value)),
    removeItem: (key) => notes.delete(key),
  };
  const files = new Map([['/save/Game.ini', ini(['[Game]', 'HighScore=300', '[Sound]', 'SeVolume=255'])]]);
  const stores = [];
  const page = {
    Module: { storeSettings: undefined },
    localStorage,
    FS: {
      mkdir() {}, mount() {},
      syncfs: (populate, done) => done(null),
      readFile: (name) => {
        if (!files.has(name)) throw new Error('ENOENT');
        return files.get(name);
      },
      writeFile: (name, text) => files.set(name, text),
    },
    IDBFS: {},
    addRunDependency() {}, removeRunDependency() {},
  };
  vm.createContext(page);
  vm.runInContext(readFileSync(path.join(sourceDir, 'platform', 'web', 'pre.js'), 'utf8'), page);
  page.Module.storeSettings = () => stores.push(files.get('/save/Game.ini'));
  // Two tabs went: one with a higher best score, one with a changed volume.
  notes.set('lumivesk-unstored-a', JSON.stringify({
    text: ini(['[Game]', 'HighScore=1100', '[Sound]', 'SeVolume=255']),
    known: ini(['[Game]', 'HighScore=0', '[Sound]', 'SeVolume=255']) }));
  notes.set('lumivesk-unstored-b', JSON.stringify({
    text: ini(['[Game]', 'HighScore=0', '[Sound]', 'SeVolume=64']),
    known: ini(['[Game]', 'HighScore=0', '[Sound]', 'SeVolume=255']) }));
  notes.set('another-page', 'kept');
  page.Module.preRun[0]();
  const expected = ini(['[Game]', 'HighScore=1100', '[Sound]', 'SeVolume=64']);
  assert.equal(files.get('/save/Game.ini'), expected);
  assert.deepEqual(stores, [expected]);
  assert.deepEqual([...notes.keys()], ['another-page']);
});
