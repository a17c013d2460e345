[MySQL]
ALTER TABLE CHILD DROP COLUMN Extra;

[MySQL reverse]
ALTER TABLE CHILD ADD Extra VARCHAR(30) default 'x' NULL;
CREATE  INDEX IX_Child_Extra ON CHILD (Extra);

[SQLServer]
DROP INDEX [Child].[IX_Child_Extra];
ALTER TABLE [Child] DROP CONSTRAINT [DF_Child_Extra];
ALTER TABLE [Child] DROP COLUMN Extra;

[SQLServer reverse]
ALTER TABLE [Child] ADD [Extra] varchar(30) default 'x' NULL;
CREATE NONCLUSTERED INDEX [IX_Child_Extra] ON [Child] (Extra)  ON [PRIMARY];

[Oracle]
DROP INDEX "IX_CHILD_EXTRA";
ALTER TABLE "CHILD" DROP COLUMN Extra;

[Oracle reverse]
ALTER TABLE "CHILD" ADD ("EXTRA" VARCHAR2(30) default 'x' NULL);
CREATE  INDEX "IX_CHILD_EXTRA" ON "CHILD" (Extra);

[Access]
DROP INDEX [IX_Child_Extra] ON [CHILD];
ALTER TABLE [CHILD] DROP COLUMN Extra;

[Access reverse]
ALTER TABLE [CHILD] ADD [Extra] varchar(30) NULL default 'x';
CREATE  INDEX [IX_Child_Extra] ON [CHILD] (Extra);

[SQLAnyWhere]
DROP INDEX CHILD.IX_Child_Extra;
ALTER TABLE CHILD DROP COLUMN Extra;

[SQLAnyWhere reverse]
ALTER TABLE CHILD ADD Extra varchar(30) default 'x' NULL;
CREATE NONCLUSTERED INDEX IX_Child_Extra ON CHILD (Extra);
