// The image utility library.
