// Loads quillo.js/.wasm/.data with a progress bar, keeps the data folder in IndexedDB, passes the
// address's parameters to the program as its arguments (?autoplay&levels=1 runs
// "--autoplay --levels 1") and sends its output to the console.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const message = document.getElementById('message');
  const dataDir = '/data';

  function fail(text) {
    loading.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    fail('Quillo needs WebGL 2, which this browser does not offer (or has switched off). ' +
         'Try a current Chrome, Firefox or Safari, or turn on hardware acceleration.');
    window.quilloExitStatus = 1;
    return;
  }

  function programArguments() {
    const args = [];
    for (const [key, value] of new URLSearchParams(location.search)) {
      args.push('--' + key);
      if (value !== '') args.push(value);
    }
    return args;
  }

  // One warning when stored settings cannot be kept (private mode, quota); the game plays on.
  let storageWarned = false;
  function storageProblem(what, error) {
    if (storageWarned) return;
    storageWarned = true;
    console.warn('quillo: stored settings ' + what + ' (' + error + '); playing on without them');
  }

  // Saves reach IndexedDB one at a time; a save during a sync is written by one more sync after it.
  let syncing = false;
  let syncAgain = false;
  function syncData() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) storageProblem('cannot be written', error);
      if (syncAgain) {
        syncAgain = false;
        syncData();
      }
    });
  }

  const Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) progress.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    },
    preRun: [() => {
      const FS = Module.FS;
      Module.ENV.QUILLO_DATA_DIR = dataDir;
      try {
        FS.mkdir(dataDir);
        FS.mount(FS.filesystems.IDBFS, {}, dataDir);
      } catch (error) {
        storageProblem('are not available', error);
        return;
      }
      Module.addRunDependency('quillo-data');
      FS.syncfs(true, (error) => {
        if (error) storageProblem('cannot be read', error);
        Module.removeRunDependency('quillo-data');
      });
    }],
    onRuntimeInitialized: () => {
      progress.style.width = '100%';
      const args = programArguments();
      console.log('quillo: arguments ' + JSON.stringify(args));
      try {
        Module.callMain(args);
      } catch (error) {
        if (error !== 'unwind' && !(error && error.name === 'ExitStatus')) throw error;
      }
    },
    onQuilloFirstFrame: () => {
      window.quilloFirstFrameMs = performance.now();
      loading.hidden = true;
    },
    onQuilloDataSaved: syncData,
    onQuilloExit: (status) => {
      window.quilloExitStatus = status;
      console.log('quillo: exit status ' + status);
    },
    onExit: (status) => {
      if (window.quilloExitStatus === undefined) Module.onQuilloExit(status);
      loading.hidden = true;
    },
    onAbort: (what) => fail('Quillo stopped: ' + what),
  };
  window.Module = Module;

  // Gestures the canvas's own handlers do not cover (the page's margins, Safari's pinch).
  for (const type of ['gesturestart', 'gesturechange', 'contextmenu'])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

  const script = document.createElement('script');
  script.src = 'quillo.js';
  script.onerror = () => fail('Quillo could not be loaded.');
  document.body.appendChild(script);
})();
