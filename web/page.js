// The page around the game: WebGL 2 and WebAssembly checks (before anything large is
// downloaded), loading bar, pause on a hidden tab or the back gesture, sound that starts with the
// first tap, full screen, lost graphics, the offline copy (sw.js) and its update notice.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var message = document.getElementById('message');
  var pausedLayer = document.getElementById('paused');
  var fullscreenButton = document.getElementById('fullscreen');
  var notice = document.getElementById('notice');
  var started = false;
  var failed = false;
  var paused = false;
  var historyPushed = false;
  var contextLost = false;
  // The module's files under this build's version (web/package_site.py writes them in).
  var WASM_FILE = '@BREACHLINE_WASM@';
  var JS_FILE = '@BREACHLINE_JS@';
  var DATA_FILE = '@BREACHLINE_DATA@';

  function fatal(text) {
    failed = true;
    loading.classList.remove('hidden');
    document.getElementById('bar').classList.add('hidden');
    message.textContent = text;
  }

  // Asked on the game's own canvas with the attributes the game's window asks for, so the game
  // gets this same context instead of paying for a second one.
  function hasWebGL2() {
    try {
      return !!canvas.getContext('webgl2', { alpha: true, depth: true, stencil: false, antialias: false,
                                             premultipliedAlpha: true, preserveDrawingBuffer: false });
    } catch (e) {
      return false;
    }
  }
  if (!hasWebGL2()) {
    fatal('Breachline needs WebGL 2, which this browser does not offer or has turned off. ' +
          'A current Chrome, Firefox or Safari has it; check that hardware acceleration is on.');
    return;
  }

  // The module uses WebAssembly tail calls and exceptions (browsers from 2024 on): a one-line
  // module of each tells whether this browser reads them.
  function hasWasmFeatures() {
    var head = [0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0, 3, 2, 1, 0];
    var tailCall = head.concat([10, 6, 1, 4, 0, 0x12, 0, 0x0b]);             // return_call 0
    var exceptions = head.concat([10, 8, 1, 6, 0, 0x06, 0x40, 0x19, 0x0b, 0x0b]);  // try catch_all end
    try {
      return WebAssembly.validate(new Uint8Array(tailCall)) && WebAssembly.validate(new Uint8Array(exceptions));
    } catch (e) {
      return false;
    }
  }
  if (typeof WebAssembly !== 'object' || !hasWasmFeatures()) {
    fatal('Breachline needs a newer browser: one that runs WebAssembly with tail calls and exceptions ' +
          '(Chrome or Edge 112, Firefox 121, Safari 18.2 or later).');
    return;
  }

  // The bar: the module's bytes are most of the wait; then the data file and the stored save.
  var progress = { wasm: 0, data: 0, dependencies: 0 };
  function setProgress(part, share) {
    progress[part] = Math.max(0, Math.min(1, share));
    var total = 0.05 + 0.8 * progress.wasm + 0.05 * progress.data + 0.1 * progress.dependencies;
    fill.style.width = Math.round(Math.min(1, total) * 100) + '%';
  }

  // The module's size before compression, written in by the build: with a compressed download
  // the Content-Length header counts other bytes than the stream gives.
  var WASM_BYTES = Number('@BREACHLINE_WASM_BYTES@') || 0;
  // Started now that the checks passed, while the module's script is on its way.
  var wasmResponse = fetch(WASM_FILE, { credentials: 'same-origin' });
  wasmResponse.catch(function () {});  // reported where it is used
  function instantiateWasm(imports, done) {
    wasmResponse.then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      var total = WASM_BYTES || Number(response.headers.get('Content-Length')) || 0;
      var streams = response.body.tee();
      var reader = streams[1].getReader();
      var received = 0;
      (function count() {
        reader.read().then(function (chunk) {
          if (chunk.done) return setProgress('wasm', 1);
          received += chunk.value.length;
          if (total) setProgress('wasm', received / total);
          count();
        }, function () {});  // a broken download is reported by the compile below
      })();
      // Compiled while it downloads.
      var wasm = new Response(streams[0], { headers: { 'Content-Type': 'application/wasm' } });
      return WebAssembly.instantiateStreaming(wasm, imports);
    }).then(function (result) {
      done(result.instance, result.module);
    }).catch(function (error) {
      fatal('The game could not be downloaded (' + error.message + '). Check the connection and reload.');
    });
    return {};
  }

  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  // Browsers start sound only from a gesture that ends (a tap's touchend, a click), not touchstart.
  function resumeAudio() {
    var context = audioContext();
    if (context && context.state === 'suspended' && !paused) context.resume();
  }
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });

  function setPaused(on) {
    if (!started || paused === on) return;
    paused = on;
    Module._BreachlineWebPause(on ? 1 : 0);
    pausedLayer.classList.toggle('hidden', !on);
    showFullscreenButton();
    var context = audioContext();
    if (context) {
      if (on && context.state === 'running') context.suspend();
      else if (!on) context.resume();
    }
  }
  // A phone may take the GPU back from a page left in the background. The game holds still
  // until the browser gives a new context, rebuilds what it had on the GPU and goes on.
  // A browser that does not give one back within a few visible seconds gets the old offer of a
  // reload.
  var lostTimer = 0;
  function awaitContext() {
    clearTimeout(lostTimer);
    if (!contextLost || document.hidden) return;
    lostTimer = setTimeout(function () {
      if (!contextLost) return;
      fatal('The graphics were reset by the browser. Tap to reload; your progress is kept.');
      loading.addEventListener('pointerup', function () {
        location.reload();
      });
    }, 5000);
  }
  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();  // without it the browser never offers the context back
    contextLost = true;
    if (started) Module._BreachlineWebContextLost(1);
    awaitContext();
  });
  canvas.addEventListener('webglcontextrestored', function () {
    contextLost = false;
    clearTimeout(lostTimer);
    if (started) Module._BreachlineWebContextLost(0);
  });
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) setPaused(true);
    awaitContext();
  });
  pausedLayer.addEventListener('pointerup', function (event) {
    event.preventDefault();
    setPaused(false);
  });

  // The back gesture pauses; a second one, while paused, leaves the page.
  function leave() {
    if (historyPushed) history.go(-2);
    else history.back();
  }
  window.addEventListener('popstate', function () {
    if (!started) return;
    historyPushed = false;
    if (paused) {
      history.back();
      return;
    }
    setPaused(true);
    history.pushState({ breachline: true }, '');
    historyPushed = true;
  });

  // Where the game says the button is out of the way (beside its coin bar, on the menu); hidden
  // everywhere else, and under the pause layer and the dialogs.
  var fullscreenSpot = null;
  var updateWaiting = null;  // a new build's worker, ready to take over
  var updateAsked = false;
  function showFullscreenButton() {
    // The update notice shows where the button may: on the menu, over nothing the player needs.
    if (updateWaiting) notice.classList.toggle('hidden', !(started && !paused && fullscreenSpot));
    var can = started && !paused && fullscreenSpot && (document.fullscreenEnabled || document.webkitFullscreenEnabled) &&
              !(document.fullscreenElement || document.webkitFullscreenElement);
    fullscreenButton.classList.toggle('hidden', !can);
    if (can) {
      fullscreenButton.style.left = fullscreenSpot.x + 'px';
      fullscreenButton.style.top = fullscreenSpot.y + 'px';
      fullscreenButton.style.width = fullscreenButton.style.height = fullscreenSpot.size + 'px';
    }
  }
  document.addEventListener('fullscreenchange', showFullscreenButton);
  fullscreenButton.addEventListener('click', function () {
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(root)).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
    }).catch(function () {});
  });

  // The offline copy: registered once the game runs (so it never competes with the first
  // download). A newer build found on a later visit is fetched in the background; the player
  // is told, and a tap on the notice switches to it.
  function offerUpdate(worker) {
    updateWaiting = worker;
    notice.textContent = 'A new version of Breachline is ready. Tap here to load it (your progress is kept).';
    notice.classList.add('update');
    showFullscreenButton();
    notice.onclick = function () {
      updateAsked = true;
      worker.postMessage('breachline-update');
    };
  }
  function registerOfflineCopy() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    // Only the tab whose player asked reloads; another one running the old build plays on and
    // starts the new one next time.
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (updateAsked) location.reload();
    });
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      function watch(worker) {
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed' && navigator.serviceWorker.controller) offerUpdate(worker);
        });
      }
      if (registration.waiting && navigator.serviceWorker.controller) offerUpdate(registration.waiting);
      if (registration.installing) watch(registration.installing);
      registration.addEventListener('updatefound', function () {
        watch(registration.installing);
      });
    }).catch(function (error) {
      console.warn('Breachline: no offline copy (' + error.message + ')');
    });
  }

  var args = [];
  var query = new URLSearchParams(location.search);
  var seed = query.get('seed');
  if (seed !== null) args.push('--seed', seed);
  if (query.has('autoplay')) args.push('--autoplay');  // a bot plays (on this browser's own save)

  var totalDependencies = 0;
  window.Module = {
    canvas: canvas,
    arguments: args,
    breachlinePage: {
      fatal: fatal,
      leave: leave,
      notice: function (text) {
        notice.textContent = text;
        notice.classList.remove('hidden');
      },
      ready: function () {
        if (failed) return;
        started = true;
        setProgress('dependencies', 1);
        loading.classList.add('hidden');
        showFullscreenButton();
        history.pushState({ breachline: true }, '');
        historyPushed = true;
        if (contextLost) Module._BreachlineWebContextLost(1);
        registerOfflineCopy();
      },
      // The full-screen button's place in CSS pixels, or null to hide it.
      fullscreenSpot: function (spot) {
        fullscreenSpot = spot;
        showFullscreenButton();
      },
    },
    instantiateWasm: instantiateWasm,
    locateFile: function (path) {
      return path === 'breachline.data' ? DATA_FILE : path;
    },
    // "Downloading data... (done/total)" while the data file loads.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) setProgress('data', Number(m[1]) / Number(m[2]));
    },
    monitorRunDependencies: function (left) {
      totalDependencies = Math.max(totalDependencies, left);
      if (totalDependencies > 0) setProgress('dependencies', (totalDependencies - left) / totalDependencies);
    },
    onAbort: function (what) {
      fatal('Breachline stopped: ' + what + '. Reloading the page starts it again; progress is kept.');
    },
  };
  message.textContent = 'Loading…';
  setProgress('wasm', 0);
  var script = document.createElement('script');
  script.src = JS_FILE;
  script.onerror = function () {
    fatal('The game could not be downloaded. Check the connection and reload.');
  };
  document.body.appendChild(script);
})();
