// The page around the game: loading bar, sound on the first touch, fullscreen,
// the text field a phone's keyboard types into, and what the game's module needs
// before it starts (set up here, before quiver.js loads).
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const fill = document.getElementById("loading-fill");
  const loadingText = document.getElementById("loading-text");
  const entry = document.getElementById("text-entry");
  const fullscreenButton = document.getElementById("fullscreen");
  const params = new URLSearchParams(location.search);

  const Module = {
    canvas: canvas,
    arguments: params.has("verbose") ? ["--verbose"] : [],
    quiverBackend: params.get("backend") || "",
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // emcc reports download progress as "… (done/total)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) fill.style.width = Math.min(100, (100 * Number(m[1])) / Math.max(1, Number(m[2]))) + "%";
    },
    // main returns once the first frame is drawn; the animation frames go on.
    postRun: [() => {
      fill.style.width = "100%";
      loading.classList.add("done");
      canvas.focus();
    }],
    onAbort: (what) => {
      loading.classList.remove("done");
      loadingText.textContent = "エラーが発生しました: " + what;
    },
    quiverTextEntry: (on) => {
      entry.classList.toggle("on", on);
      entry.value = "";
      if (on) entry.focus({preventScroll: true});
      else if (document.activeElement === entry) canvas.focus();
    },
  };
  window.Module = Module;

  // Browsers start sound only after a touch or a key; iOS wants a touch's end.
  const resumeSound = () => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
  };
  for (const type of ["touchstart", "touchend", "mousedown", "keydown"])
    document.addEventListener(type, resumeSound, {capture: true, passive: true});

  // What the player types goes to the game as text and keys; the field itself stays empty.
  entry.addEventListener("keydown", (e) => {
    e.stopPropagation();  // the game hears these through the calls below, not twice
    const key = {Backspace: 1, Enter: 2, Escape: 3}[e.key];
    if (key && !e.isComposing) {
      e.preventDefault();
      Module._quiver_text_key(key);
    }
  });
  entry.addEventListener("keyup", (e) => e.stopPropagation());
  entry.addEventListener("beforeinput", (e) => {
    if (e.inputType === "deleteContentBackward" && !entry.value) {
      e.preventDefault();
      Module._quiver_text_key(1);
    }
  });
  const sendTyped = () => {
    // SDL's text events hold 31 bytes: longer input goes in pieces at character boundaries.
    let text = entry.value;
    entry.value = "";
    while (text.length) {
      let n = text.length;
      while (Module.lengthBytesUTF8(text.slice(0, n)) > 31) n--;
      const piece = text.slice(0, n);
      text = text.slice(n);
      const len = Module.lengthBytesUTF8(piece) + 1;
      const ptr = Module._malloc(len);
      Module.stringToUTF8(piece, ptr, len);
      Module._quiver_text_typed(ptr);
      Module._free(ptr);
    }
  };
  entry.addEventListener("input", (e) => {
    if (!e.isComposing) sendTyped();
  });
  entry.addEventListener("compositionend", sendTyped);
  // iOS shows a keyboard only for a focus inside a touch: a touch while the game
  // wants text focuses the field again.
  document.addEventListener("touchend", () => {
    if (entry.classList.contains("on") && document.activeElement !== entry) entry.focus({preventScroll: true});
  });

  const canFullscreen = document.fullscreenEnabled || document.webkitFullscreenEnabled;
  if (!canFullscreen) fullscreenButton.classList.add("hidden");
  fullscreenButton.addEventListener("click", async () => {
    try {
      if (document.fullscreenElement) {
        await document.exitFullscreen();
      } else {
        await document.documentElement.requestFullscreen({navigationUI: "hide"});
        if (screen.orientation && screen.orientation.lock) await screen.orientation.lock("landscape").catch(() => {});
      }
    } catch (err) {
      console.warn("fullscreen: " + err);
    }
    canvas.focus();
  });
})();
