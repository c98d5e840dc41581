'use strict';
// The watch's part of the page (scenario_tool watch): shows the latest build's findings over the
// picture of the last build that succeeded, and reloads the page when the stamp file beside it
// names a newer build. It loads the stamp as a script, which a page opened from disk may do
// (it may not fetch files); without the watch the stamp stays as it was and nothing happens.

(function watchPage() {
  const source = document.getElementById('watch');
  if (!source)
    return;
  const state = JSON.parse(source.textContent);
  const POLL_MS = 250;      // a new build shows within this (and the reload) after it is written
  const RETRY_MS = 2000;    // after a stamp that could not be loaded
  const MAX_FAILURES = 10;  // then the page stops asking: the watch is not running here

  function make(tag, className, text) {
    const e = document.createElement(tag);
    if (className)
      e.className = className;
    if (text !== undefined)
      e.textContent = text;
    return e;
  }

  function findingList() {
    const list = make('ol', 'watch-findings');
    for (const f of state.findings) {
      const item = make('li', 'watch-' + f.severity);
      item.append(make('pre', '', f.text));
      if (f.link) {
        const link = make('a', '', `what ${f.code} means`);
        link.href = f.link;
        link.target = '_blank';
        link.rel = 'noopener';
        item.append(link);
      }
      list.append(item);
    }
    return list;
  }

  function showBuild() {
    const bar = make('div', state.succeeded ? 'watch-bar' : 'watch-bar watch-failed');
    bar.id = 'watch-bar';
    bar.setAttribute('role', 'status');
    const verdict = state.succeeded ? 'built' : 'failed';
    bar.textContent = `Watching ${state.scenario}: build ${state.build} ${verdict} ` +
        `(compiled in ${state.took_ms} ms), ${state.counts}`;
    document.body.append(bar);
    if (state.findings.length === 0)
      return;
    const panel = make('section', 'watch-panel');
    panel.id = 'watch-panel';
    panel.setAttribute('role', state.succeeded ? 'region' : 'alert');
    let title;
    if (state.succeeded)
      title = `Build ${state.build}: ${state.counts}`;
    else if (state.picture_build === null)
      title = `Build ${state.build} failed: ${state.counts}. No build has succeeded yet, so ` +
          'there is no picture to show.';
    else
      title = `Build ${state.build} failed: ${state.counts}. The picture is that of ` +
          `build ${state.picture_build}, the last that succeeded.`;
    const close = make('button', 'watch-close', 'Hide');
    close.type = 'button';
    close.addEventListener('click', () => { panel.hidden = true; });
    panel.append(close, make('h2', '', title), findingList());
    panel.hidden = state.succeeded;  // warnings only: behind the bar, a click away
    bar.addEventListener('click', () => { panel.hidden = !panel.hidden; });
    document.body.append(panel);
  }

  let failures = 0;
  window.scenarioWatchStamp = (build) => {
    failures = 0;
    // The page keeps its place in the address, which the reload keeps: written now, not after
    // the pause the page leaves between a move and the address.
    if (build === state.build)
      return;
    if (window.scenarioView && window.scenarioView.state.view)
      window.scenarioView.writePlace(false);
    location.reload();
  };

  function poll() {
    const stamp = document.createElement('script');
    stamp.src = encodeURIComponent(state.stamp) + '?' + Date.now();
    stamp.onload = () => {
      stamp.remove();
      setTimeout(poll, POLL_MS);
    };
    stamp.onerror = () => {
      stamp.remove();
      if (++failures < MAX_FAILURES)
        setTimeout(poll, RETRY_MS);
    };
    document.head.append(stamp);
  }

  document.documentElement.dataset.watch = state.succeeded ? 'built' : 'failed';
  if (!document.getElementById('model')) {
    // No build has succeeded yet: there is no scenario to read.
    const loading = document.getElementById('loading');
    if (loading)
      loading.hidden = true;
  }
  showBuild();
  setTimeout(poll, POLL_MS);
})();
