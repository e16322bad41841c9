// Runs before the game's main(): mounts the save folder from IndexedDB and holds the start
// until its files are read, so Game.ini is there when the settings are loaded.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('lumivesk-save');
  FS.syncfs(true, function (error) {
    if (error) console.warn('Lumivesk: stored settings could not be read: ' + error);
    removeRunDependency('lumivesk-save');
  });
});
