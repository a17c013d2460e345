[MySQL]
ALTER TABLE CHILD ADD Extra VARCHAR(30) default 'x' NULL;

[MySQL reverse]
ALTER TABLE CHILD DROP COLUMN Extra;

[SQLServer]
ALTER TABLE [Child] ADD [Extra] varchar(30) default 'x' NULL;

[SQLServer reverse]
ALTER TABLE [Child] DROP CONSTRAINT [DF_Child_Extra];
ALTER TABLE [Child] DROP COLUMN Extra;

[Oracle]
ALTER TABLE "CHILD" ADD ("EXTRA" VARCHAR2(30) default 'x' NULL);

[Oracle reverse]
ALTER TABLE "CHILD" DROP COLUMN Extra;

[Access]
ALTER TABLE [CHILD] ADD [Extra] varchar(30) NULL default 'x';

[Access reverse]
ALTER TABLE [CHILD] DROP COLUMN Extra;

[SQLAnyWhere]
ALTER TABLE CHILD ADD Extra varchar(30) default 'x' NULL;

[SQLAnyWhere reverse]
ALTER TABLE CHILD DROP COLUMN Extra;
