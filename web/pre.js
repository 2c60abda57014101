// Runs inside the game's module before main: the save folder lives on IndexedDB
// (read back before the game starts), and the game is told where its files are.
Module.arguments = Module.arguments || [];
Module.arguments.push("--assets", "/assets", "--data-dir", "/data");
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("quiver-saves");
  FS.syncfs(true, function (err) {
    if (err) console.warn("reading the saves from IndexedDB failed: " + err);
    removeRunDependency("quiver-saves");
  });
});
