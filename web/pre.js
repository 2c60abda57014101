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
    if (Module.quiverBackend) useBackend(Module.quiverBackend);
    removeRunDependency("quiver-saves");
  });
});

// A page may name the backend (?backend=http://host:port): it becomes the
// settings file's first line, ahead of any table, replacing an older one.
function useBackend(url) {
  if (!/^https?:\/\/[A-Za-z0-9.\-\[\]:]+$/.test(url)) {
    console.warn("ignored backend address " + JSON.stringify(url));
    return;
  }
  const path = "/data/settings.toml";
  let old = "";
  try {
    old = FS.readFile(path, {encoding: "utf8"});
  } catch (e) {}
  const kept = old.split("\n").filter((line) => !/^\s*backend_url\s*=/.test(line));
  FS.writeFile(path, 'backend_url = "' + url + '"\n' + kept.join("\n"));
}
