// libSynvex01_vorn.so: everything comes from the vorn_siggen archive, linked whole;
// the version script beside this file exports the C interface and the class only.
