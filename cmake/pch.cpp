// Builds the shared precompiled header once; the libraries and tests reuse it.
