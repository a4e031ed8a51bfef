// The page's side of the web backend: the 2D canvas that replays each
// frame's drawing commands, the pointer and keys, Web Audio, fullscreen,
// the page being hidden or left, and the copy of the persistent folder into
// IndexedDB. Knows nothing of the game: the fonts are the page's
// "ReelsideSans" (regular and bold, declared by the page), emoji come from
// the browser's own colour emoji font. The page may set
// Module.reelsideSaveFailed(failed) to show whether saves reach the browser.

mergeInto(LibraryManager.library, {
  $ReelsideWeb__deps: [],
  // Whether a copy into IndexedDB is running or waiting.
  $ReelsideWeb__postset: "Module['reelsideSyncing'] = function () { return ReelsideWeb.syncing || ReelsideWeb.syncAgain || ReelsideWeb.storedUpTo < ReelsideWeb.wanted; };" +
                         "Module['reelsideFlushNow'] = function () { ReelsideWeb.flushNow(); };",
  $ReelsideWeb: {
    canvas: null,
    ctx: null,
    dpr: 1,
    glyphs: null,  // made by reelside_web_open (a library object keeps no Map)
    audio: null,
    clips: [],
    voices: [],
    loops: [],  // by voice: the loop asked for ({clip, volume}), started with the sound
    syncing: false,
    syncAgain: false,
    wantFullscreen: false,
    audioWasRunning: false,

    // Asks the browser for fullscreen, or leaves it, as the game wishes: run
    // within a tap's or key's event, where the browser allows it.
    followFullscreen: function () {
      var R = ReelsideWeb, d = document, on = !!(d.fullscreenElement || d.webkitFullscreenElement);
      if (R.wantFullscreen && !on && d.fullscreenEnabled !== false) {
        var el = d.documentElement, ask = el.requestFullscreen || el.webkitRequestFullscreen;
        if (!ask) return;
        var asked = ask.call(el);
        // A phone in fullscreen may keep to landscape.
        var lock = function () {
          if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
        };
        var refused = function (e) { console.info('Reelside: the browser keeps the page out of fullscreen: ' + e); };
        if (asked && asked.then) asked.then(lock, refused); else lock();
      } else if (!R.wantFullscreen && on) {
        var leave = d.exitFullscreen || d.webkitExitFullscreen;
        if (leave) { var left = leave.call(d); if (left && left.catch) left.catch(function () {}); }
      }
    },

    // A tap or a key: the game answers it at once, inside the gesture.
    gesture: function () {
      Module['_reelside_web_gesture']();
      ReelsideWeb.followFullscreen();
    },

    // The page hidden or shown: the game settles and pauses, its sound with it.
    visibility: function () {
      var R = ReelsideWeb;
      if (document.hidden) {
        Module['_reelside_web_leave'](0);
        R.flushNow();
        if (R.audio && R.audio.state === 'running') { R.audioWasRunning = true; R.audio.suspend(); }
      } else if (R.audio && R.audioWasRunning) {
        R.audioWasRunning = false;
        R.audio.resume();
      }
    },

    // Sizes the canvas's pixels to its place on the page at the screen's density.
    fit: function () {
      var c = ReelsideWeb.canvas;
      var dpr = window.devicePixelRatio || 1;
      var w = Math.max(1, Math.round(c.clientWidth * dpr)), h = Math.max(1, Math.round(c.clientHeight * dpr));
      if (c.width !== w || c.height !== h || ReelsideWeb.dpr !== dpr) {
        c.width = w;
        c.height = h;
        ReelsideWeb.dpr = dpr;
        Module['_reelside_web_resized']();
      }
    },

    // The game's key number for a key of the page, -1 for Escape, null for others.
    keyNumber: function (e) {
      switch (e.key) {
        case 'Escape': return -1;
        case ' ': return 0;
        case 'Enter': return 1;
        case 'ArrowUp': return 2;
        case 'ArrowDown': return 3;
        case '+': case '=': return 4;
        case '-': return 5;
        case 'm': case 'M': return 6;
        case 'F11': return 7;
        case 'ArrowLeft': return 8;
        case 'ArrowRight': return 9;
        case 'Tab': return e.shiftKey ? 11 : 10;
        case 'a': case 'A': return 12;
      }
      return null;
    },

    // Browsers start sound only from a tap or a key.
    startAudio: function () {
      var A = ReelsideWeb;
      if (!A.audio) {
        var Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) return;
        A.audio = new Ctx();
        for (var i = 0; i < A.clips.length; ++i) A.clips[i].buffer = null;
      }
      if (A.audio.state === 'running') A.startLoops();
      else {
        var resumed = A.audio.resume();
        if (resumed && resumed.then) resumed.then(A.startLoops, function () {});
      }
    },

    // Starts the loops asked for while the sound could not play yet.
    startLoops: function () {
      var A = ReelsideWeb;
      for (var v = 0; v < A.loops.length; ++v)
        if (A.loops[v] && !A.voices[v]) A.start(v, A.loops[v].clip, A.loops[v].volume, true);
    },

    // Plays clip number `clip` on `voice` (cutting what it played) through a gain of `volume`.
    start: function (voice, clip, volume, loop) {
      var A = ReelsideWeb;
      var c = A.clips[clip];
      if (!c) return;
      if (!c.buffer) {
        c.buffer = A.audio.createBuffer(1, c.samples.length, c.rate);
        c.buffer.getChannelData(0).set(c.samples);
      }
      A.cut(voice);
      var source = A.audio.createBufferSource();
      source.buffer = c.buffer;
      source.loop = loop;
      var gain = A.audio.createGain();
      gain.gain.value = Math.max(0, volume);
      source.connect(gain);
      gain.connect(A.audio.destination);
      source.start();
      A.voices[voice] = {source: source, gain: gain};
      source.onended = function () { if (A.voices[voice] && A.voices[voice].source === source) A.voices[voice] = null; };
    },

    cut: function (voice) {
      var old = ReelsideWeb.voices[voice];
      if (old) { try { old.source.stop(); } catch (x) {} }
      ReelsideWeb.voices[voice] = null;
    },

    rgba: function (r, g, b, a) {
      var k = function (v) { return v >= 1 ? 255 : v > 0 ? Math.round(v * 255) : 0; };
      return 'rgba(' + k(r) + ',' + k(g) + ',' + k(b) + ',' + (a >= 1 ? 1 : a > 0 ? a : 0) + ')';
    },

    // Moves the context into the quad's own space: (0, 0) to (w, h).
    enter: function (ctx, q) {
      ctx.translate(q.x + q.cx, q.y + q.cy);
      if (q.angle) ctx.rotate(q.angle * Math.PI / 180);
      ctx.translate(-q.cx, -q.cy);
      if (q.fx || q.fy) {
        ctx.translate(q.fx ? q.w : 0, q.fy ? q.h : 0);
        ctx.scale(q.fx ? -1 : 1, q.fy ? -1 : 1);
      }
    },

    roundedRect: function (ctx, x, y, w, h, r) {
      r = Math.max(0, Math.min(r, w / 2, h / 2));
      ctx.beginPath();
      ctx.moveTo(x + r, y);
      ctx.arcTo(x + w, y, x + w, y + h, r);
      ctx.arcTo(x + w, y + h, x, y + h, r);
      ctx.arcTo(x, y + h, x, y, r);
      ctx.arcTo(x, y, x + w, y, r);
      ctx.closePath();
    },

    font: function (size, bold) {
      return (bold ? 'bold ' : '') + size + 'px ReelsideSans, sans-serif';
    },

    // Lines of text as the desktop lays them out: `lineHeight` apart,
    // centred in the box, shrunk to `fit` when wider.
    text: function (ctx, s, lineHeight, bold, align, color, q, fit) {
      if (!s || !(lineHeight > 0.5) || !(color[3] > 0)) return;
      var lines = s.split('\n');
      // DejaVu's line step is 1.164 of its size.
      var size = lineHeight / 1.164;
      ctx.font = ReelsideWeb.font(size, bold);
      if (fit > 0) {
        var widest = 0;
        for (var i = 0; i < lines.length; ++i) widest = Math.max(widest, ctx.measureText(lines[i]).width);
        if (widest > fit) {
          lineHeight *= fit / widest;
          size = lineHeight / 1.164;
          ctx.font = ReelsideWeb.font(size, bold);
        }
      }
      ctx.save();
      ReelsideWeb.enter(ctx, q);
      ctx.fillStyle = ReelsideWeb.rgba(color[0], color[1], color[2], color[3]);
      ctx.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
      ctx.textBaseline = 'alphabetic';
      var x = align === 0 ? 0 : align === 2 ? q.w : q.w / 2;
      var top = (q.h - lineHeight * lines.length) / 2;
      for (var j = 0; j < lines.length; ++j)
        if (lines[j]) ctx.fillText(lines[j], x, top + lineHeight * j + size * 0.928);
      ctx.restore();
    },

    // An emoji drawn once by the browser's colour font, cut to its ink.
    glyph: function (s) {
      var g = ReelsideWeb.glyphs.get(s);
      if (g) return g;
      var size = 128, pad = 32;
      var c = document.createElement('canvas');
      c.width = c.height = size + 2 * pad;
      var x = c.getContext('2d');
      x.font = size + 'px "Noto Color Emoji", "Apple Color Emoji", "Segoe UI Emoji", ReelsideSans, sans-serif';
      x.textAlign = 'center';
      x.textBaseline = 'middle';
      x.fillStyle = '#fff';
      x.fillText(s, c.width / 2, c.height / 2);
      var m = x.measureText(s);
      var l = Math.max(0, Math.floor(c.width / 2 - m.actualBoundingBoxLeft));
      var r = Math.min(c.width, Math.ceil(c.width / 2 + m.actualBoundingBoxRight));
      var t = Math.max(0, Math.floor(c.height / 2 - m.actualBoundingBoxAscent));
      var b = Math.min(c.height, Math.ceil(c.height / 2 + m.actualBoundingBoxDescent));
      g = {canvas: c, x: l, y: t, w: Math.max(1, r - l), h: Math.max(1, b - t), tinted: new Map()};
      ReelsideWeb.glyphs.set(s, g);
      return g;
    },

    // The glyph multiplied by a colour (kept: tints repeat from frame to frame).
    tintedGlyph: function (g, tint) {
      var key = tint[0] + ',' + tint[1] + ',' + tint[2];
      var t = g.tinted.get(key);
      if (t) return t;
      t = document.createElement('canvas');
      t.width = g.w;
      t.height = g.h;
      var x = t.getContext('2d');
      x.drawImage(g.canvas, g.x, g.y, g.w, g.h, 0, 0, g.w, g.h);
      x.globalCompositeOperation = 'multiply';
      x.fillStyle = ReelsideWeb.rgba(tint[0], tint[1], tint[2], 1);
      x.fillRect(0, 0, g.w, g.h);
      x.globalCompositeOperation = 'destination-in';
      x.drawImage(g.canvas, g.x, g.y, g.w, g.h, 0, 0, g.w, g.h);
      if (g.tinted.size > 64) g.tinted.clear();
      g.tinted.set(key, t);
      return t;
    },

    shape: function (ctx, kind, q, color, corner, thickness, points) {
      var w = q.w, h = q.h, short = Math.min(w, h);
      ctx.fillStyle = ctx.strokeStyle = ReelsideWeb.rgba(color[0], color[1], color[2], color[3]);
      var stroke = Math.max(1.5, Math.max(0.001, Math.min(0.5, thickness)) * short);
      switch (kind) {
        case 3:  // ring: the outline lies inside the edge
          ctx.beginPath();
          ctx.ellipse(w / 2, h / 2, Math.max(0, w / 2 - stroke / 2), Math.max(0, h / 2 - stroke / 2), 0, 0, 2 * Math.PI);
          ctx.lineWidth = stroke;
          ctx.stroke();
          return;
        case 4:  // disc
          ctx.beginPath();
          ctx.ellipse(w / 2, h / 2, w / 2, h / 2, 0, 0, 2 * Math.PI);
          ctx.fill();
          return;
        case 5:  // frame
          ReelsideWeb.roundedRect(ctx, stroke / 2, stroke / 2, w - stroke, h - stroke, Math.max(0, corner * short - stroke / 2));
          ctx.lineWidth = stroke;
          ctx.stroke();
          return;
        case 6:  // path through points of the box, y up
          if (!points.length) return;
          ctx.beginPath();
          ctx.moveTo(points[0] * w, (1 - points[1]) * h);
          for (var i = 2; i < points.length; i += 2) ctx.lineTo(points[i] * w, (1 - points[i + 1]) * h);
          if (points.length === 2) ctx.lineTo(points[0] * w + 0.01, (1 - points[1]) * h);
          ctx.lineWidth = stroke;
          ctx.lineCap = ctx.lineJoin = 'round';
          ctx.stroke();
          return;
        default:  // box
          if (corner > 0) {
            ReelsideWeb.roundedRect(ctx, 0, 0, w, h, Math.min(0.5, corner) * short);
            ctx.fill();
          } else {
            ctx.fillRect(0, 0, w, h);
          }
      }
    },

    times: function (a, b) { return [a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]]; },

    picture: function (ctx, kind, q, tint, fill, ink, corner, thickness, text, points) {
      var R = ReelsideWeb;
      if (kind === 1) {  // glyph over an optional box
        if (fill[3] > 0) {
          ctx.save(); R.enter(ctx, q); R.shape(ctx, 0, q, R.times(fill, tint), corner, thickness, points); ctx.restore();
        }
        if (!text || !(tint[3] > 0)) return;
        var g = R.glyph(text);
        var k = Math.min(q.w / g.w, q.h / g.h), w = g.w * k, h = g.h * k;
        ctx.save();
        R.enter(ctx, q);
        ctx.globalAlpha = Math.min(1, tint[3]);
        var x = (q.w - w) / 2, y = (q.h - h) / 2;
        if (tint[0] >= 1 && tint[1] >= 1 && tint[2] >= 1) ctx.drawImage(g.canvas, g.x, g.y, g.w, g.h, x, y, w, h);
        else ctx.drawImage(R.tintedGlyph(g, tint), x, y, w, h);
        ctx.restore();
        return;
      }
      if (kind === 2) {  // badge: bold letters on a rounded box
        ctx.save(); R.enter(ctx, q);
        R.shape(ctx, 0, q, R.times(fill, tint), corner > 0 ? corner : 0.25, thickness, points);
        ctx.restore();
        var lines = text.split('\n').length;
        R.text(ctx, text, q.h * Math.min(0.62, 0.84 / lines), true, 1, R.times(ink, tint), q, q.w * 0.88);
        return;
      }
      var c = R.times(fill, tint);
      if (!(c[3] > 0)) return;
      ctx.save(); R.enter(ctx, q); R.shape(ctx, kind, q, c, corner, thickness, points); ctx.restore();
    },

    // Replays one frame's commands (see WebBackend::DrawList).
    replay: function (n, count, texts) {
      var R = ReelsideWeb, ctx = R.ctx, i = 0, clipped = false;
      var str = function (at) { return UTF8ToString(texts + at); };
      var quad = function () {
        var q = {x: n[i], y: n[i + 1], w: n[i + 2], h: n[i + 3], angle: n[i + 4], cx: n[i + 5], cy: n[i + 6],
                 fx: n[i + 7] !== 0, fy: n[i + 8] !== 0};
        i += 9;
        return q;
      };
      var color = function () { var c = [n[i], n[i + 1], n[i + 2], n[i + 3]]; i += 4; return c; };
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, R.canvas.width, R.canvas.height);
      while (i < count) {
        var code = n[i++];
        if (code === 1 || code === 2) {
          if (clipped) ctx.restore();
          clipped = false;
          if (code === 1) {
            ctx.save();
            ctx.beginPath();
            ctx.rect(n[i], n[i + 1], n[i + 2], n[i + 3]);
            ctx.clip();
            clipped = true;
            i += 4;
          }
        } else if (code === 3) {
          var kind = n[i++];
          var q = quad(), tint = color(), fill = color(), ink = color();
          var corner = n[i], thickness = n[i + 1], text = str(n[i + 2]), np = n[i + 3];
          i += 4;
          var pts = Array.prototype.slice.call(n, i, i + 2 * np);
          i += 2 * np;
          if (q.w > 0 && q.h > 0) R.picture(ctx, kind, q, tint, fill, ink, corner, thickness, text, pts);
        } else if (code === 4) {
          var fq = quad(), fc = color();
          if (fq.w > 0 && fq.h > 0 && fc[3] > 0) {
            ctx.save(); R.enter(ctx, fq); R.shape(ctx, 0, fq, fc, 0, 0, []); ctx.restore();
          }
        } else if (code === 5) {
          var s = str(n[i]), lh = n[i + 1], bold = n[i + 2] !== 0, align = n[i + 3], fit = n[i + 4];
          i += 5;
          var tq = quad(), tc = color();
          R.text(ctx, s, lh, bold, align, tc, tq, fit);
        } else {
          break;  // a list this page does not know: stop rather than draw garbage
        }
      }
      if (clipped) ctx.restore();
    },

    // Copies the persistent folder into IndexedDB, one copy at a time; the
    // program's writes up to `upTo` are in it once the copy is stored. A
    // copy that fails is tried once more on a fresh connection (the site's
    // data cleared under the page closes the old one); a second failure
    // shows on the page, and a later copy that works takes it away.
    wanted: 0,
    storedUpTo: 0,
    failedUpTo: 0,
    saveFailed: false,
    flush: function (upTo, retry) {
      var R = ReelsideWeb;
      R.wanted = Math.max(R.wanted, upTo);
      if (!Module['reelsidePersistent']) { R.storedUpTo = R.wanted; return; }
      if (R.syncing) { R.syncAgain = true; return; }
      R.syncing = true;
      var covers = R.wanted;
      FS.syncfs(false, function (err) {
        R.syncing = false;
        if (err && !retry) {
          delete IDBFS.dbs['/persistent'];
          R.syncAgain = false;
          R.flush(R.wanted, true);
          return;
        }
        if (err) {
          console.warn('Reelside: the browser did not keep the saved files: ' + err);
          R.failedUpTo = covers;
        } else {
          R.storedUpTo = Math.max(R.storedUpTo, covers);
          R.dropJournal();
        }
        R.showSaveFailed(!!err);
        if (R.syncAgain) { R.syncAgain = false; R.flush(R.wanted); }
      });
    },
    showSaveFailed: function (failed) {
      var R = ReelsideWeb;
      if (R.saveFailed === failed) return;
      R.saveFailed = failed;
      if (Module['reelsideSaveFailed']) Module['reelsideSaveFailed'](failed);
    },

    // The page is going, or hidden (and a phone may end a hidden page without
    // a word): IndexedDB cannot be counted on to finish a write begun now, so
    // the persistent folder's files also go, at once, into the page's local
    // storage, which the next start lays over what IndexedDB gives it (see
    // web_pre.js). Only the tab that holds the game writes it.
    journalKey: 'reelside-journal:/persistent',
    flushNow: function () {
      var R = ReelsideWeb;
      if (!Module['reelsidePersistent'] || !Module['reelsideHolding']) return;
      R.flush(R.wanted);
      try {
        var files = {};
        FS.readdir('/persistent').forEach(function (name) {
          var path = '/persistent/' + name;
          if (name === '.' || name === '..' || !FS.isFile(FS.stat(path).mode)) return;
          var bytes = FS.readFile(path), text = '';
          if (bytes.length > 262144) return;
          for (var i = 0; i < bytes.length; i += 4096) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
          files[name] = btoa(text);
        });
        localStorage.setItem(R.journalKey, JSON.stringify({covers: R.wanted, files: files}));
        R.journalUpTo = R.wanted;
      } catch (e) {
        // No local storage (or full): IndexedDB's copy is all there is.
      }
    },
    journalUpTo: -1,
    // A copy into IndexedDB that covers the local storage's makes it needless.
    dropJournal: function () {
      var R = ReelsideWeb;
      if (R.journalUpTo < 0 || R.storedUpTo < R.journalUpTo) return;
      try { localStorage.removeItem(R.journalKey); } catch (e) {}
      R.journalUpTo = -1;
    },
  },

  reelside_web_open__deps: ['$ReelsideWeb'],
  reelside_web_open: function (title) {
    var R = ReelsideWeb;
    R.glyphs = new Map();
    document.title = UTF8ToString(title);
    R.canvas = document.getElementById('canvas');
    R.ctx = R.canvas.getContext('2d');
    R.fit();
    window.addEventListener('resize', R.fit);
    // Mouse, pen and touch alike: the first pointer down is the pointer until it lifts.
    var active = null;
    var at = function (e) {
      var b = R.canvas.getBoundingClientRect();
      return [(e.clientX - b.left) * R.dpr, (e.clientY - b.top) * R.dpr];
    };
    R.canvas.style.touchAction = 'none';
    R.canvas.addEventListener('pointerdown', function (e) {
      R.startAudio();
      if (active !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
      active = e.pointerId;
      if (R.canvas.setPointerCapture) try { R.canvas.setPointerCapture(e.pointerId); } catch (x) {}
      var p = at(e);
      Module['_reelside_web_pointer'](0, p[0], p[1]);
      e.preventDefault();
    });
    var up = function (e) {
      if (e.pointerId !== active) return;
      active = null;
      var p = at(e);
      Module['_reelside_web_pointer'](1, p[0], p[1]);
    };
    R.canvas.addEventListener('pointerup', function (e) {
      var ours = e.pointerId === active;
      up(e);
      if (ours) R.gesture();
    });
    R.canvas.addEventListener('pointercancel', up);
    R.canvas.addEventListener('pointermove', function (e) {
      if (active !== null && e.pointerId !== active) return;
      var p = at(e);
      Module['_reelside_web_pointer'](2, p[0], p[1]);
    });
    window.addEventListener('keydown', function (e) {
      R.startAudio();
      if (e.repeat) return;
      var k = R.keyNumber(e);
      if (k === null) return;
      Module['_reelside_web_key'](k);
      e.preventDefault();
      R.gesture();
    });
    document.addEventListener('visibilitychange', R.visibility);
    window.addEventListener('pagehide', function () {
      Module['_reelside_web_leave'](1);
      R.flushNow();
    });
    // A page left is settled and stopped: one the browser brings back from
    // its cache starts again from what was saved.
    window.addEventListener('pageshow', function (e) { if (e.persisted) location.reload(); });
    var fullscreenChange = function () {
      if (!document.fullscreenElement && !document.webkitFullscreenElement && R.wantFullscreen)
        Module['_reelside_web_fullscreen_left']();
    };
    document.addEventListener('fullscreenchange', fullscreenChange);
    document.addEventListener('webkitfullscreenchange', fullscreenChange);
  },

  reelside_web_fullscreen_wish__deps: ['$ReelsideWeb'],
  reelside_web_fullscreen_wish: function (on) { ReelsideWeb.wantFullscreen = !!on; },
  reelside_web_hidden: function () { return document.hidden ? 1 : 0; },

  reelside_web_output_width__deps: ['$ReelsideWeb'],
  reelside_web_output_width: function () { ReelsideWeb.fit(); return ReelsideWeb.canvas.width; },
  reelside_web_output_height__deps: ['$ReelsideWeb'],
  reelside_web_output_height: function () { return ReelsideWeb.canvas.height; },
  reelside_web_css_per_pixel__deps: ['$ReelsideWeb'],
  reelside_web_css_per_pixel: function () { return 1 / ReelsideWeb.dpr; },

  reelside_web_draw__deps: ['$ReelsideWeb'],
  reelside_web_draw: function (commands, count, texts, textsLength) {
    ReelsideWeb.replay(HEAPF32.subarray(commands >> 2, (commands >> 2) + count), count, texts);
    if (Module['onFrameDrawn']) Module['onFrameDrawn']();
  },

  reelside_web_audio_clip__deps: ['$ReelsideWeb'],
  reelside_web_audio_clip: function (samples, count, rate) {
    var A = ReelsideWeb;
    A.clips.push({samples: HEAPF32.slice(samples >> 2, (samples >> 2) + count), rate: rate, buffer: null});
    return A.clips.length - 1;
  },

  reelside_web_audio_play__deps: ['$ReelsideWeb'],
  reelside_web_audio_play: function (voice, clip, volume, loop) {
    var A = ReelsideWeb;
    // A loop waits for the sound to start; a single play before then is lost.
    A.loops[voice] = loop ? {clip: clip, volume: volume} : null;
    if (!A.audio || A.audio.state !== 'running') return;
    A.start(voice, clip, volume, !!loop);
  },

  reelside_web_audio_volume__deps: ['$ReelsideWeb'],
  reelside_web_audio_volume: function (voice, volume) {
    var A = ReelsideWeb;
    if (A.loops[voice]) A.loops[voice].volume = volume;
    var v = A.voices[voice];
    // A short glide, so that a change never clicks.
    if (v) v.gain.gain.setTargetAtTime(Math.max(0, volume), A.audio.currentTime, 0.02);
  },

  reelside_web_audio_stop__deps: ['$ReelsideWeb'],
  reelside_web_audio_stop: function (voice) {
    ReelsideWeb.loops[voice] = null;
    ReelsideWeb.cut(voice);
  },

  reelside_web_storage_flush__deps: ['$ReelsideWeb'],
  reelside_web_storage_flush: function (upTo) { ReelsideWeb.flush(upTo); },
  reelside_web_storage_stored__deps: ['$ReelsideWeb'],
  reelside_web_storage_stored: function () { return ReelsideWeb.storedUpTo; },
  reelside_web_storage_failed__deps: ['$ReelsideWeb'],
  reelside_web_storage_failed: function () { return ReelsideWeb.failedUpTo; },
  reelside_web_storage_persistent: function () { return Module['reelsidePersistent'] ? 1 : 0; },
});
