// Run before terzine-sim's WebAssembly starts. Under node the program gets
// the environment it was started in, in place of Emscripten's made-up one,
// and its .wasm is read from the file system: the fetch of node 18 and later
// cannot load a file path.
if (typeof process === 'object' && process.versions && process.versions.node) {
  var fetch = undefined;
  Module['preRun'] = [function () {
    if (typeof ENV === 'undefined') return; // a program that reads no variable
    for (var made of ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_'])
      ENV[made] = undefined;
    Object.assign(ENV, process.env);
  }];
}
