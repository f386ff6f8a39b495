// The processor and its file.
